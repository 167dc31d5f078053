#!/usr/bin/env bash
# Installs what building and running Quillon needs and is missing, builds the two programs (no tests, no
# benchmarks) in build-run and starts the window. scripts/test.sh installs and builds everything.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh" --run
cmake -S "$root" -B "$root/build-run" -G "${CMAKE_GENERATOR:-Ninja}" -DQUILLON_WERROR=ON \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLON_BUILD_TESTS=OFF -DQUILLON_BUILD_BENCH=OFF
cmake --build "$root/build-run" --parallel "$(nproc)" --target quillon quillon-match
exec "$root/build-run/src/app/quillon" "$@"
