#!/usr/bin/env bash
# Takes the README's pictures under Xvfb: the main window connected to the
# simulated 1.1h board during a job on the toolpath tab (the 3-D view, drawn by
# Mesa's software renderer), the options dialog, the board settings dialog, the
# probing page after a Z touch-off on a simulated block and the offsets table, the
# start from a line and the toolpath page with a job that leaves the travel, in
# English, and the main window in Chinese.
# Writes them into docs/. Needs a build (./build.sh build) and xvfb-run.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${VANTREL_BUILD_DIR:-$here/build}"
shots="$build_dir/vantrel-shots"
[ -x "$shots" ] || { echo "build first: $shots is missing" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

run() {
    LANG="$1" LC_ALL="$1" LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1280x800x24" \
        "$shots" "$work" "$here/docs/sample-job.nc" "$2"
}
run en_US.UTF-8 ""
run zh_CN.UTF-8 "zh-"

cp "$work/mainwindow.png" "$work/options.png" "$work/grbl-settings.png" \
    "$work/start-from-line.png" "$work/toolpath-travel.png" "$work/probing.png" \
    "$work/offsets.png" "$here/docs/"
cp "$work/zh-mainwindow.png" "$here/docs/mainwindow-zh.png"
echo "pictures in $here/docs"
