#!/usr/bin/env bash
# Runs the fuzz targets of tests/fuzz/ on the clang check build.
#   scripts/fuzz.sh [seconds] [name...]
# Builds (as scripts/sanitizers.sh build), runs each named target (all when none
# is named) for the given seconds (default 30), as many at once as there are
# cores, starting from its committed seed corpus, then replays the seed corpus.
# New inputs collect in build-asan/fuzz/work/<name>/ across runs; an input that
# breaks a target is kept in build-asan/fuzz/artifacts/ and the run fails.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${VANTREL_ASAN_DIR:-$here/build-asan}"
seconds="${1:-30}"
shift || true
jobs="${VANTREL_JOBS:-$(nproc 2>/dev/null || echo 2)}"

"$here/scripts/sanitizers.sh" build >/dev/null

names=("$@")
if [ ${#names[@]} -eq 0 ]; then
    for exe in "$build_dir"/fuzz/fuzz_*; do
        [ -x "$exe" ] && names+=("$(basename "$exe" | sed 's/^fuzz_//')")
    done
fi
if [ ${#names[@]} -eq 0 ]; then
    echo "no fuzz targets built (the compiler lacks -fsanitize=fuzzer?)" >&2
    exit 1
fi

export ASAN_OPTIONS="detect_leaks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export QT_QPA_PLATFORM=offscreen
artifacts="$build_dir/fuzz/artifacts"
mkdir -p "$artifacts"

run_one() {
    local name="$1" exe="$build_dir/fuzz/fuzz_$1" seeds="$here/tests/fuzz/corpus/$1"
    local work="$build_dir/fuzz/work/$1" log="$build_dir/fuzz/$1.log"
    mkdir -p "$work"
    if ! "$exe" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$artifacts/$name-" "$work" "$seeds" >"$log" 2>&1; then
        echo "fuzz_$name: FAILED (log $log, input kept in $artifacts):"
        grep -E "property broken|ERROR:|SUMMARY|runtime error|Test unit written" "$log" | head -20
        return 1
    fi
    if ! "$exe" -runs=0 -artifact_prefix="$artifacts/$name-" "$seeds" >>"$log" 2>&1; then
        echo "fuzz_$name: seed corpus replay FAILED (see $log)"
        return 1
    fi
    echo "fuzz_$name: $(grep -m1 '^stat::number_of_executed_units' "$log" | awk '{print $2}') runs," \
        "coverage $(grep -o 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2), corpus replayed"
}

# Each target runs in the background and leaves its outcome in <name>.status.
for name in "${names[@]}"; do
    [ -x "$build_dir/fuzz/fuzz_$name" ] || { echo "no target fuzz_$name" >&2; exit 2; }
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do
        wait -n || true
    done
    (
        status=0
        run_one "$name" || status=1
        echo $status >"$build_dir/fuzz/$name.status"
    ) &
done
wait
status=0
for name in "${names[@]}"; do
    [ "$(cat "$build_dir/fuzz/$name.status" 2>/dev/null)" = 0 ] || status=1
done
exit $status
