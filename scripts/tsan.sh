#!/usr/bin/env bash
# ThreadSanitizer build and suite: advisory, not part of the checks. Debian's Qt
# is not built with ThreadSanitizer, so its own locking is invisible and every
# queued signal looks like a race; scripts/tsan.supp silences Qt's frames (and
# nothing of this project's). What remains is worth reading, not proof of a race:
# QThread::wait() on a thread that has already finished synchronises through
# such a lock too, so memory a thread touched last and the window thread frees
# after the wait is reported although the order is certain.
#   scripts/tsan.sh [ctest arguments]    e.g. scripts/tsan.sh -R tst_preload
# Builds into build-tsan/ (VANTREL_TSAN_DIR to change); each test's reports are
# kept in build-tsan/tsan/<test>.<pid>. A report does not fail its test; a test
# that does not run to its end (the runtime gives up, as it does at a fork it
# cannot follow) fails, and what a test leaves running is stopped when it ends
# (scripts/run-test.sh).
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${VANTREL_TSAN_DIR:-$here/build-tsan}"
# shellcheck source=scripts/packages.sh
. "$here/scripts/packages.sh"

sanitizer_build "$build_dir" tsan

reports="$build_dir/tsan"
rm -rf "$reports"
mkdir -p "$reports"
# A report does not fail its test (exitcode=0): the tests pass or fail on their
# own, and the reports are counted at the end. The runtime giving up exits with
# that status too, which the wrapper catches.
export TSAN_OPTIONS="suppressions=$here/scripts/tsan.supp second_deadlock_stack=1 halt_on_error=0 exitcode=0"
export VANTREL_TSAN_REPORTS="$reports"
status=0
(cd "$build_dir" && ctest --output-on-failure -j "$jobs" "$@") || status=$?

shopt -s nullglob
files=("$reports"/*.*)
if [ ${#files[@]} -eq 0 ]; then
    echo "ThreadSanitizer: no reports"
else
    echo "ThreadSanitizer: $(cat "${files[@]}" | grep -c '^WARNING: ThreadSanitizer') reports in $reports"
    # The project's frame nearest the top of each report, most frequent first.
    cat "${files[@]}" | awk '/^WARNING: ThreadSanitizer/ { want = 1 }
        want && /#[0-9]+ .*\/(src|tests)\// { sub(/^ *#[0-9]+ /, ""); sub(/ \(.*/, ""); print; want = 0 }' |
        sed "s|$here/||" | sort | uniq -c | sort -rn
fi
exit $status
