#!/usr/bin/env bash
# Installs what is missing, builds Quillon and starts it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh" "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
if [ -x "$root/build/src/app/quillon" ]; then
    exec "$root/build/src/app/quillon" "$@"
fi
# Until the window exists: decode a fixture and show its size.
out=$(mktemp --suffix=.ppm)
"$root/build/tools/quillon-decode/quillon-decode" "$root/tests/fixtures/pngsuite/basn6a08.png" >"$out"
echo "Decoded basn6a08.png to $out: $(head -c 15 "$out" | tr "\n" " ")"
