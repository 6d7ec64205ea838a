#!/usr/bin/env bash
# The clang check build: AddressSanitizer with leak detection, UndefinedBehavior-
# Sanitizer and warnings as errors, with the fuzz targets; then the suite on it
# (which also replays each fuzz corpus once).
#   scripts/sanitizers.sh          build and run the suite
#   scripts/sanitizers.sh build    build only (scripts/fuzz.sh uses this build)
# Builds into build-asan/ (VANTREL_ASAN_DIR to change). Any finding fails the run.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${VANTREL_ASAN_DIR:-$here/build-asan}"
jobs="${VANTREL_JOBS:-$(nproc 2>/dev/null || echo 2)}"
# shellcheck source=scripts/packages.sh
. "$here/scripts/packages.sh"

"$here/build.sh" deps
install_missing "${clang_packages[@]}"

# -O1 and line tables only: a quick build whose reports still name file and line.
# The benchmarks measure speed, which means nothing here, so they are left out.
cmake -S "$here" -B "$build_dir" -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only" \
    -DVANTREL_SANITIZE=address,undefined -DVANTREL_WERROR=ON -DVANTREL_FUZZ=ON \
    -DVANTREL_BENCH=OFF -DVANTREL_LINKER=lld >/dev/null
cmake --build "$build_dir" -j "$jobs"

[ "${1:-test}" = build ] && exit 0

export ASAN_OPTIONS="detect_leaks=1:detect_stack_use_after_return=1:strict_init_order=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
cd "$build_dir"
ctest --output-on-failure -j "$jobs"
