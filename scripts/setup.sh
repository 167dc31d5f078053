#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Quillon need, only those missing.
# Usage: scripts/setup.sh [--run] [--print]
#   --run    only what building and running the programs needs (scripts/run.sh)
#   --print  prints the packages, one a line, and installs nothing
set -euo pipefail

only_run=
print=
for arg in "$@"; do
    case $arg in
    --run) only_run=1 ;;
    --print) print=1 ;;
    *) echo "setup.sh: unknown argument '$arg'" >&2; exit 2 ;;
    esac
done

# Building and running the window and quillon-match.
run_packages=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-qpa-plugins libgl-dev zlib1g-dev
    fonts-dejavu-core
)

# Testing, benchmarking, the Windows build and the .deb.
test_packages=(
    libgtest-dev libgmock-dev libbenchmark-dev
    libpng-dev            # test-only oracle for the decoder; the program never links it
    clang libclang-rt-14-dev  # fuzz targets
    g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine64  # the Windows cross build, its tests under Wine
    fonts-wine xvfb xauth xdotool xclip imagemagick  # the window under Wine: Windows' fonts, a display, clicks, its text, a screenshot
    nsis zip              # the Windows download: its installer and zip
    python3               # the generated corpora of the benchmarks and of the Linux/Windows comparison, record tests
    time                  # the benchmarks' peak memory (/usr/bin/time)
    make file dpkg-dev lintian desktop-file-utils appstream man-db bash-completion  # the .deb and its checks
)

# Qt for Windows is built from Debian's own qt6-base source (scripts/build_qt_windows.sh), which apt-get source
# fetches from the deb-src twin of the configured Debian archive. Prints the file it wrote, or nothing.
add_deb_src() {
    if grep -Eqs '^(Types:.*deb-src|deb-src )' /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; then
        return 0
    fi
    local file
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
        file=/etc/apt/sources.list.d/quillon-deb-src.sources
        sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources | "${sudo_cmd[@]}" tee "$file" >/dev/null
    else
        file=/etc/apt/sources.list.d/quillon-deb-src.list
        grep '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' | "${sudo_cmd[@]}" tee "$file" >/dev/null
    fi
    echo "$file"
}

packages=("${run_packages[@]}")
[ -n "$only_run" ] || packages+=("${test_packages[@]}")
if [ -n "$print" ]; then
    printf '%s\n' "${packages[@]}"
    exit 0
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi
# Only the Windows build of Qt needs the source archive.
deb_src=
[ -n "$only_run" ] || deb_src=$(add_deb_src)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done

# The package lists again when a deb-src line is new or its lists were never fetched.
if [ -z "$only_run" ] && { [ -n "$deb_src" ] || ! apt-cache showsrc qt6-base 2>/dev/null | grep -q '^Package: qt6-base$'; }; then
    [ -z "$deb_src" ] || echo "Added the source packages' archive: $deb_src"
    "${sudo_cmd[@]}" apt-get update
elif [ ${#missing[@]} -gt 0 ]; then
    "${sudo_cmd[@]}" apt-get update
fi
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi
