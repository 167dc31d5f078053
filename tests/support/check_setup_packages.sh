#!/usr/bin/env bash
# scripts/setup.sh --run installs what building and running the programs needs and nothing that only the
# tests, the Windows build or the .deb need; everything it names is in the full list too, and the full list
# has GNU time for the benchmarks. Usage: check_setup_packages.sh SETUP_SH
set -euo pipefail
setup=$1
mapfile -t run < <(bash "$setup" --run --print)
mapfile -t all < <(bash "$setup" --print)
fail() {
    echo "check_setup_packages: $*" >&2
    exit 1
}
# Whether $1 is one of the rest (no pipe into grep -q: under pipefail its early exit fails the writer).
in_list() {
    local item
    for item in "${@:2}"; do
        [ "$item" = "$1" ] && return 0
    done
    return 1
}
[ ${#run[@]} -gt 0 ] || fail "--run names no package"
for p in "${run[@]}"; do
    in_list "$p" "${all[@]}" || fail "$p is installed by --run but not by the full setup"
    case $p in
    wine* | *mingw* | clang* | libclang* | lintian | libgtest* | libgmock* | libbenchmark* | libpng-dev | xvfb)
        fail "--run installs $p, which only the tests, benchmarks or the Windows build need" ;;
    esac
done
for p in qt6-base-dev cmake zlib1g-dev; do
    in_list "$p" "${run[@]}" || fail "--run misses $p, which the build needs"
done
in_list time "${all[@]}" || fail "the full setup misses time (/usr/bin/time of the benchmarks)"
