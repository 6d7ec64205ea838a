#!/usr/bin/env bash
# The clang check build: AddressSanitizer with leak detection, UndefinedBehavior-
# Sanitizer and warnings as errors, with the fuzz targets; then the suite on it
# (which also replays each fuzz corpus once), each test through scripts/run-test.sh:
# what a test leaves running is stopped, and a test cut short fails.
#   scripts/sanitizers.sh          build and run the suite
#   scripts/sanitizers.sh build    build only (scripts/fuzz.sh uses this build)
# Builds into build-asan/ (VANTREL_ASAN_DIR to change). Any finding fails the run.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${VANTREL_ASAN_DIR:-$here/build-asan}"
# shellcheck source=scripts/packages.sh
. "$here/scripts/packages.sh"

sanitizer_build "$build_dir" sanitizers

[ "${1:-test}" = build ] && exit 0

export ASAN_OPTIONS="detect_leaks=1:detect_stack_use_after_return=1:strict_init_order=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
cd "$build_dir"
ctest --output-on-failure -j "$jobs"
