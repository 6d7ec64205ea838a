#!/usr/bin/env bash
# The project's C++ sources against the committed .clang-format.
#   scripts/format.sh          reformat them in place
#   scripts/format.sh --check  change nothing; list what is not formatted and fail
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"
command -v clang-format >/dev/null || {
    # shellcheck source=scripts/packages.sh
    . "$here/scripts/packages.sh"
    install_missing clang-format
}

# The sources of the checkout (new files too, ignored ones not), or every source
# below the project folders outside a checkout.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -t files < <(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h' |
        sort -u | while read -r f; do [ -f "$f" ] && echo "$f"; done)
else
    mapfile -t files < <(find src tests bench -name '*.cpp' -o -name '*.h')
fi

if [ "${1:-}" = --check ]; then
    if ! clang-format --dry-run --Werror "${files[@]}" 2>/dev/null; then
        echo "Not formatted (scripts/format.sh fixes them):" >&2
        for f in "${files[@]}"; do
            clang-format --dry-run --Werror "$f" >/dev/null 2>&1 || echo "  $f" >&2
        done
        exit 1
    fi
    echo "${#files[@]} sources formatted"
else
    clang-format -i "${files[@]}"
fi
