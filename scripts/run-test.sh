#!/usr/bin/env bash
# Runs one program of the suite for the sanitizer builds (their ctest runs each
# test through it; see VANTREL_TEST_WRAPPER). The program runs in a process group
# of its own, stopped when it ends, so that no simulated board it started lives on
# after it. It fails when it exits with an error, when a test program did not run
# to its end (QtTest prints its totals last), or when ThreadSanitizer's runtime
# gave up in it or in a child: with VANTREL_TSAN_REPORTS set, the reports of each
# test go to <that folder>/<test>.<pid> and are read for that (they do not fail a
# test otherwise: scripts/tsan.sh counts them).
#   scripts/run-test.sh NAME COMMAND [ARGUMENTS...]
set -uo pipefail

name="$1"
shift
reports="${VANTREL_TSAN_REPORTS:-}"
[ -n "$reports" ] && export TSAN_OPTIONS="${TSAN_OPTIONS:-} log_path=$reports/$name"
output="$(mktemp)"
trap 'rm -f "$output"' EXIT

# Job control puts the program into a process group of its own.
set -m
"$@" >"$output" 2>&1 &
group=$!
wait "$group"
status=$?
cat "$output"

if kill -TERM -- "-$group" 2>/dev/null; then
    echo "run-test: stopped what $name left running"
    for _ in 1 2 3 4 5; do
        kill -0 -- "-$group" 2>/dev/null || break
        sleep 0.2
    done
    kill -KILL -- "-$group" 2>/dev/null
fi

failed=0
if [ "$status" -ne 0 ]; then
    echo "run-test: $name exited with status $status"
    failed=1
fi
if [[ "$name" == tst_* ]] && ! grep -q '^Totals: ' "$output"; then
    echo "run-test: $name stopped before its end"
    failed=1
fi
if [ -n "$reports" ]; then
    shopt -s nullglob
    for file in "$reports/$name".*; do
        if grep -qE 'ThreadSanitizer: (CHECK failed|starting new threads after multi-threaded fork)|FATAL: ThreadSanitizer|ThreadSanitizer:DEADLYSIGNAL|Dying' "$file"; then
            echo "run-test: ThreadSanitizer's runtime gave up in $name ($file):"
            head -20 "$file"
            failed=1
        fi
    done
fi
exit "$failed"
