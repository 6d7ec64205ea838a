#!/usr/bin/env bash
# Set up, build and run Vantrel on Debian 12.
#   ./build.sh run    install what is missing, build, start the program
#   ./build.sh test   install what is missing, build, run every test
#   ./build.sh build  install what is missing and build
#   ./build.sh deps   install what is missing
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build_dir="${VANTREL_BUILD_DIR:-$here/build}"
# shellcheck source=scripts/packages.sh
. "$here/scripts/packages.sh"

packages=(
    cmake g++ make
    qt6-base-dev qt6-serialport-dev qt6-tools-dev qt6-l10n-tools qt6-translations-l10n
    libqt6opengl6-dev libgl1-mesa-dri
    libspdlog-dev xvfb xauth socat fonts-wqy-microhei
    dpkg-dev
)

build() {
    # VANTREL_WERROR=ON turns warnings into errors, as the checks build;
    # VANTREL_LINKER=lld links with lld (the checks' choice: quicker).
    cmake -S "$here" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release \
        -DVANTREL_WERROR="${VANTREL_WERROR:-OFF}" \
        ${VANTREL_LINKER:+-DVANTREL_LINKER="$VANTREL_LINKER"} >/dev/null
    cmake --build "$build_dir" -j "$jobs"
}

case "${1:-run}" in
    deps)
        install_missing "${packages[@]}"
        ;;
    build)
        install_missing "${packages[@]}"
        build
        ;;
    run)
        install_missing "${packages[@]}"
        build
        # Start-up finds its catalogues in trlocale/ beside the program.
        exec "$build_dir/vantrel"
        ;;
    test)
        install_missing "${packages[@]}"
        build
        cd "$build_dir"
        ctest --output-on-failure -j "$jobs"
        ;;
    *)
        echo "usage: $0 [run|test|build|deps]" >&2
        exit 2
        ;;
esac
