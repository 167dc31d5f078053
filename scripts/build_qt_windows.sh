#!/usr/bin/env bash
# Builds Qt 6 for 64-bit Windows (MinGW-w64, shared libraries) from Debian's qt6-base source package, the same
# version as the host's Qt, whose tools (moc, rcc, uic) the build uses, and installs it into a cache folder
# named for that version. Does nothing when the cache already holds this build. Prints the folder last.
# Usage: scripts/build_qt_windows.sh [--print-prefix]   (--print-prefix: only print the folder, build nothing)
# QUILLON_CACHE chooses the cache (default ~/.cache/quillon); CMAKE_BUILD_PARALLEL_LEVEL the build's jobs.
# The source comes through `apt-get source`: scripts/setup.sh adds the deb-src line it needs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

fail() {
    echo "build_qt_windows: $*" >&2
    exit 1
}

debian_version=$(dpkg-query -W -f='${Version}' qt6-base-dev 2>/dev/null) \
    || fail "the host's Qt (qt6-base-dev) is not installed: run scripts/setup.sh"
version=${debian_version%%+*}
version=${version%%-*}
cache=${QUILLON_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/quillon}
prefix=$cache/qt-$version-mingw-w64
if [ "${1:-}" = "--print-prefix" ]; then
    echo "$prefix"
    exit 0
fi

# Only what the window and its tests use. OpenGL stays on, loaded at run time: with it off the Windows
# platform plugin does not compile; Debian's source lacks the tablet library (src/3rdparty/wintab), so
# tablet events are off. Every third-party library is Qt's own copy: none is installed for MinGW.
options=(
    -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/cmake"
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DINPUT_opengl=dynamic -DFEATURE_tabletevent=OFF
    -DFEATURE_gui=ON -DFEATURE_widgets=ON -DFEATURE_testlib=ON
    -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_printsupport=OFF
    -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF -DFEATURE_zstd=OFF -DFEATURE_pkg_config=OFF
    -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF -DFEATURE_system_freetype=OFF
    -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_doubleconversion=OFF
)
toolchain=$root/cmake/mingw-w64-x86_64-compilers.cmake
# What the cache was built from; a different one (another Debian revision, other options) is built anew.
stamp_text="qt6-base $debian_version
$(printf '%s\n' "${options[@]}")
$(cat "$toolchain")"
stamp=$prefix/quillon-qt-build.txt
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$stamp_text" ]; then
    echo "build_qt_windows: Qt $debian_version for Windows is cached" >&2
    echo "$prefix"
    exit 0
fi

command -v x86_64-w64-mingw32-g++-posix >/dev/null || fail "no MinGW-w64 compiler: run scripts/setup.sh"
work=$cache/qt-$version-mingw-w64-build
rm -rf "$work" "$prefix"
mkdir -p "$work" "$prefix/share/quillon-qt"
started=$(date +%s)

# The source of exactly the host's version, with Debian's patches (security fixes among them).
(cd "$work" && apt-get source --download-only "qt6-base=$debian_version" >"$work/apt-source.log" 2>&1) \
    || fail "apt-get source qt6-base=$debian_version failed ($work/apt-source.log; a deb-src line is needed: scripts/setup.sh adds it)"
dsc=$work/qt6-base_${debian_version#*:}.dsc
[ -f "$dsc" ] || fail "apt-get source gave no $dsc"
grep -qx "Version: $debian_version" "$dsc" || fail "$dsc is not version $debian_version"
dpkg-source --no-check -x "$dsc" "$work/qt6-base" >"$work/dpkg-source.log" 2>&1 \
    || fail "dpkg-source could not unpack $dsc ($work/dpkg-source.log)"

# Qt keeps the toolchain file's path in its own toolchain file: a copy in the cache outlives this checkout.
cp "$toolchain" "$prefix/share/quillon-qt/mingw-w64-x86_64-compilers.cmake"
cmake -S "$work/qt6-base" -B "$work/build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$prefix/share/quillon-qt/mingw-w64-x86_64-compilers.cmake" \
    -DCMAKE_INSTALL_PREFIX="$prefix" "${options[@]}" >"$work/configure.log" 2>&1 \
    || fail "configuring Qt failed (the end of $work/configure.log):
$(tail -30 "$work/configure.log")"
cmake --build "$work/build" --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" >"$work/build.log" 2>&1 \
    || fail "building Qt failed (the end of $work/build.log):
$(grep -m5 -B2 -A10 'error' "$work/build.log" || tail -30 "$work/build.log")"
cmake --install "$work/build" >"$work/install.log" 2>&1 || fail "installing Qt failed ($work/install.log)"

# The compiler's own DLLs, which Qt's DLLs and every program linked to them load, beside Qt's.
for dll in libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll; do
    found=$(x86_64-w64-mingw32-g++-posix -print-file-name="$dll")
    [ -f "$found" ] || fail "the MinGW-w64 runtime $dll is not installed"
    cp "$found" "$prefix/bin/"
done
# What a package of these DLLs must carry under the LGPL: the licence texts and the source it was built from.
cp -r "$work/qt6-base/LICENSES" "$prefix/share/quillon-qt/LICENSES"
cp "$work/qt6-base/debian/copyright" "$prefix/share/quillon-qt/debian-copyright"
cp "$dsc" "$work"/qt6-base_*.tar.* "$prefix/share/quillon-qt/"
printf '%s\n' "${options[@]}" >"$prefix/share/quillon-qt/configure-options.txt"

rm -rf "$work"
printf '%s\n' "$stamp_text" >"$stamp"
echo "build_qt_windows: built Qt $debian_version for Windows in $(($(date +%s) - started)) s" >&2
echo "$prefix"
