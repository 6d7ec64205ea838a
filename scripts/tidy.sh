#!/usr/bin/env bash
# clang-tidy with the committed .clang-tidy on the project's sources, through the
# compile commands of the clang check build (build-asan/, VANTREL_ASAN_DIR to
# change; scripts/sanitizers.sh builds it). Any finding fails the run.
#   scripts/tidy.sh           the sources changed since the last commit this check
#                             passed on here (kept in VANTREL_TIDY_STATE), or, when
#                             there is none, those the last commit changed
#   scripts/tidy.sh COMMIT    the sources changed since COMMIT
#   scripts/tidy.sh --all     every source (about 17 minutes of one core)
# A changed header brings in a source that includes it; a changed .clang-tidy
# brings in everything. The whole tree takes too long for every change; the sources
# of a change are the ones a new finding can come from.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${VANTREL_ASAN_DIR:-$here/build-asan}"
state="${VANTREL_TIDY_STATE:-${XDG_CACHE_HOME:-$HOME/.cache}/vantrel/tidy-passed}"
# shellcheck source=scripts/packages.sh
. "$here/scripts/packages.sh"
command -v clang-tidy >/dev/null || install_missing clang-tidy
cd "$here"
[ -f "$build_dir/compile_commands.json" ] || {
    echo "no compile commands in $build_dir: run scripts/sanitizers.sh build first" >&2
    exit 2
}

# Every source of the tree the build compiles.
mapfile -t all < <(git ls-files -- 'src/*.cpp' 'tests/*.cpp' 'bench/*.cpp' | sort)

base="${1:-}"
remember=0
if [ -z "$base" ]; then
    remember=1
    base="$(cat "$state" 2>/dev/null || true)"
    if [ -z "$base" ] || ! git merge-base --is-ancestor "$base" HEAD 2>/dev/null; then
        base="$(git rev-parse -q --verify HEAD~1 || true)"
    fi
fi

files=()
if [ "$base" = --all ] || [ -z "$base" ]; then
    files=("${all[@]}")
else
    mapfile -t changed < <(git diff --name-only "$base" -- '*.cpp' '*.h' .clang-tidy)
    for f in "${changed[@]}"; do
        case "$f" in
        .clang-tidy) files=("${all[@]}") && break ;;
        *.cpp) [ -f "$f" ] && files+=("$f") ;;
        *.h)
            [ -f "$f" ] || continue
            # A header is checked through one source that includes it: its own,
            # or the first that includes it as "layer/file.h" or "support/file.h".
            if [ -f "${f%.h}.cpp" ]; then
                files+=("${f%.h}.cpp")
            else
                include="${f#src/}"
                include="${include#tests/}"
                # One that only other headers include is left to their sources.
                user="$(grep -rlF "#include \"$include\"" src tests bench --include='*.cpp' |
                    sort | head -1 || true)"
                [ -n "$user" ] && files+=("$user")
            fi
            ;;
        esac
    done
fi
# Only what the build compiles (the fuzz targets need a fuzzing build).
mapfile -t files < <(printf '%s\n' "${files[@]}" | sort -u |
    while read -r f; do grep -qF "$here/$f\"" "$build_dir/compile_commands.json" && echo "$f"; done)

if [ "$base" = --all ] || [ -z "$base" ]; then
    echo "clang-tidy: all ${#files[@]} sources"
else
    echo "clang-tidy: ${#files[@]} sources, changed since ${base:0:12}"
fi
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
status=0
if [ ${#files[@]} -gt 0 ]; then
    printf '%s\n' "${files[@]}" |
        xargs -P "$jobs" -n 2 clang-tidy -p "$build_dir" --quiet >"$log" 2>&1 || status=1
    grep -vE '^[0-9]+ (warnings?|errors?)( and [0-9]+ errors?)? generated\.$' "$log" || true
fi
if [ $status -ne 0 ]; then
    echo "clang-tidy: findings above" >&2
    exit 1
fi
if [ $remember -eq 1 ]; then
    mkdir -p "$(dirname "$state")"
    git rev-parse HEAD >"$state"
fi
echo "clang-tidy: no findings"
