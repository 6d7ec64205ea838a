# Sourced by the build and check scripts: installs the Debian packages named
# that are not installed yet, through sudo when not run as root.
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
# the sanitizer and fuzzer runtimes, clang-format, and the quicker linker.
clang_packages=(clang libclang-rt-14-dev clang-format lld)
