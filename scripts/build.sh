#!/usr/bin/env bash
# Configures and builds one build folder, warnings as errors. Usage: scripts/build.sh DIR [extra cmake arguments...]
# CMAKE_GENERATOR chooses the generator (Ninja unless set); CC and CXX the compilers of a new folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$1
shift
cmake -S "$root" -B "$dir" -G "${CMAKE_GENERATOR:-Ninja}" -DQUILLON_WERROR=ON "$@"
cmake --build "$dir" --parallel "$(nproc)"
