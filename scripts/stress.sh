#!/usr/bin/env bash
# The suite under load: run ROUNDS times in a row (default 3) at twice as many
# jobs as there are cores, beside one busy loop per core, so that a test which
# leans on timing luck fails here rather than once in a while.
#   scripts/stress.sh [BUILD_DIR] [ROUNDS]    default build/ and 3
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${1:-$here/build}"
rounds="${2:-3}"
cores="$(nproc 2>/dev/null || echo 2)"

hogs=()
stop_hogs() {
    [ ${#hogs[@]} -gt 0 ] && kill "${hogs[@]}" 2>/dev/null
    wait "${hogs[@]}" 2>/dev/null || true
}
trap stop_hogs EXIT
for _ in $(seq "$cores"); do
    (while :; do :; done) &
    hogs+=($!)
done

cd "$build_dir"
for round in $(seq "$rounds"); do
    echo "--- round $round of $rounds: ctest -j$((2 * cores)) beside $cores busy loops"
    ctest --output-on-failure -j "$((2 * cores))"
done
