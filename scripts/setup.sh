#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Quillon need, only those missing.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-qpa-plugins libgl-dev zlib1g-dev
    libdeflate-dev        # the fast inflater (the build falls back to zlib alone without it)
    libgtest-dev libgmock-dev libbenchmark-dev
    libpng-dev            # test-only oracle for the decoder; the program never links it
    clang libclang-rt-14-dev  # fuzz targets
    fonts-dejavu-core
    g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine64  # the Windows cross build, its tests under Wine
    python3               # the generated corpora of the benchmarks and of the Linux/Windows comparison
    make file dpkg-dev lintian desktop-file-utils appstream man-db bash-completion  # the .deb and its checks
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi
echo "Installing: ${missing[*]}"
"${sudo_cmd[@]}" apt-get update
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
