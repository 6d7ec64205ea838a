#!/usr/bin/env bash
# Collects every translatable text of the sources into both catalogues, keeping
# the translations already made. New texts arrive marked unfinished.
#   Vantrel_en.ts: the forms' Chinese captions rendered in English
#   Vantrel_zh.ts: the English run-time texts rendered in Chinese
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
lupdate="${LUPDATE:-/usr/lib/qt6/bin/lupdate}"
cd "$here"
"$lupdate" -locations none -no-obsolete src \
    -ts resources/translations/Vantrel_en.ts resources/translations/Vantrel_zh.ts
