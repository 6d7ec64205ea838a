# Sourced by the build and check scripts: installs the Debian packages named
# that are not installed yet, through sudo when not run as root; the number of
# build and test jobs; and the clang build the sanitizer scripts share.
install_missing() {
    local missing=()
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
}

# What the check builds need beyond the program's own packages: the compiler,
# the sanitizer and fuzzer runtimes, clang-format, clang-tidy, and the quicker
# linker.
clang_packages=(clang libclang-rt-14-dev clang-format clang-tidy lld)

# Build and test jobs: VANTREL_JOBS, or one per core.
jobs="${VANTREL_JOBS:-$(nproc 2>/dev/null || echo 2)}"

# Installs what is missing, then configures the project with a clang preset of
# CMakePresets.json (sanitizers or tsan: -O1 and line tables only, a quick build
# whose reports still name file and line; no benchmarks, which measure speed
# that means nothing here) into the given folder and builds it; further
# arguments go to cmake.
#   sanitizer_build DIR PRESET [cmake arguments]
sanitizer_build() {
    local source_dir build_dir="$1" preset="$2"
    shift 2
    source_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
    "$source_dir/build.sh" deps
    install_missing "${clang_packages[@]}"
    cmake -S "$source_dir" --preset "$preset" -B "$build_dir" "$@" >/dev/null
    cmake --build "$build_dir" -j "$jobs"
}
