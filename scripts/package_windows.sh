#!/usr/bin/env bash
# Builds the Windows download from Linux: quillon-VERSION-windows-x64.zip (quillon.exe, quillon-match.exe, the
# DLLs and Qt plugins they load, the licences, a README for Windows users) and
# quillon-VERSION-windows-x64-setup.exe, the installer of the same files (NSIS: Start-menu entry, uninstaller).
# Usage: scripts/package_windows.sh [BUILD_DIR, default build-windows-window, the windows-cross preset's]
# The programs come from the cross build in BUILD_DIR against the Qt for Windows that
# scripts/build_qt_windows.sh keeps in its cache (and builds there first when it is not). The DLLs are found
# from the programs' imports, walked recursively; the Qt plugins from the Qt modules imported. Everything goes
# into BUILD_DIR/dist, with the Qt source the DLLs were built from beside the download (the LGPL wants it
# offered with them).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$(realpath -m "${1:-$root/build-windows-window}")
mingw=x86_64-w64-mingw32
cxx=$mingw-g++-posix
objdump=$mingw-objdump
strip=$mingw-strip
# The DLLs that Wine makes for Windows' own: a DLL of that name is on every Windows and is not carried.
wine_dlls=/usr/lib/x86_64-linux-gnu/wine/x86_64-windows

fail() {
    echo "package_windows: $*" >&2
    exit 1
}
for tool in makensis zip "$cxx" "$objdump"; do
    command -v "$tool" >/dev/null || fail "$tool is missing: run scripts/setup.sh"
done
[ -d "$wine_dlls" ] || fail "no $wine_dlls to tell Windows' DLLs by: run scripts/setup.sh (wine64)"

# The DLLs a Windows program or DLL imports, one a line.
imported_dlls() {
    "$objdump" -p "$1" | sed -n 's/^[[:space:]]*DLL Name: *//p' | tr -d '\r'
}

# The first FOLDER/DLL that exists, whatever the letter case of DLL; fails when none does.
find_dll() {
    local dll=$1 folder found
    shift
    for folder in "$@"; do
        found=$(find "$folder" -maxdepth 1 -iname "$dll" -print -quit 2>/dev/null)
        [ -n "$found" ] && echo "$found" && return 0
    done
    return 1
}

# Whether Windows itself has the DLL: Wine makes it, or it is one of the API sets Windows maps to its own.
windows_has_dll() {
    [[ ${1,,} == api-ms-win-* || ${1,,} == ext-ms-win-* ]] || [ -n "$(find "$wine_dlls" -maxdepth 1 -iname "$1" -print -quit)" ]
}

# The Debian package a file belongs to; fails for a file of none.
package_of() {
    local owner
    owner=$(dpkg -S "$(realpath "$1")" 2>/dev/null | head -n 1) || return 1
    echo "${owner%%:*}"
}

# The source package of a Debian package, whose copyright file every package built from it shares.
source_of() {
    dpkg-query -W -f='${source:Package}' "$1"
}

# The first FOLDER/libNAME.a or FOLDER/libNAME.dll.a; fails when none exists.
find_library() {
    local name=$1 folder file
    shift
    for folder in "$@"; do
        for file in "$folder/lib$name.a" "$folder/lib$name.dll.a"; do
            [ -f "$file" ] && echo "$file" && return 0
        done
    done
    return 1
}

# The Debian packages of the libraries that the link of each TARGET in the build folder BUILD named, itself or
# as the compiler's own (the C++ and C runtimes, Windows' import libraries). Quillon's own libraries and Qt's
# are not looked up.
linked_packages() {
    local build=$1 compiler target word library
    shift
    compiler=$(echo "$build"/CMakeFiles/*/CMakeCXXCompiler.cmake)
    local implicit folders
    implicit=$(sed -n 's/^set(CMAKE_CXX_IMPLICIT_LINK_LIBRARIES "\(.*\)")$/\1/p' "$compiler" | sed 's/[^;]*/-l&/g; s/;/ /g')
    folders=$(sed -n 's/^set(CMAKE_CXX_IMPLICIT_LINK_DIRECTORIES "\(.*\)")$/\1/p' "$compiler" | tr ';' ' ')
    for target in "$@"; do
        for word in $(ninja -C "$build" -t commands "$target" | tail -n 1) $implicit; do
            case $word in
            /*.a) library=$word ;;
            # shellcheck disable=SC2086 # one folder a word
            -l*) library=$(find_library "${word#-l}" $folders) || fail "the link of $target names $word, in none of $folders" ;;
            *) continue ;;
            esac
            case $(realpath "$library") in "$build"/* | "$qt"/*) continue ;; esac
            package_of "$library" || fail "the link of $target takes $library, which no Debian package holds"
        done
    done | LC_ALL=C sort -u
}

# The Debian packages of the DLLs in FOLDER that the compiler has too (its runtime, copied beside Qt's).
dll_packages() {
    local dll found
    for dll in "$1"/*.dll; do
        found=$("$cxx" -print-file-name="$(basename "$dll")")
        [ "$found" != "$(basename "$dll")" ] || continue
        package_of "$found" || fail "$found, the compiler's $(basename "$dll"), is in no Debian package"
    done | LC_ALL=C sort -u
}

# The programs as the Windows tests build and run them (the windows-cross preset: RelWithDebInfo, warnings as
# errors), so that the download holds what was tested and a folder the tests built is not built again.
qt=$("$root/scripts/build_qt_windows.sh") || fail "no Qt for Windows (scripts/build_qt_windows.sh failed)"
mkdir -p "$dir"
(cd "$root" && cmake --preset windows-cross -B "$dir" -DQUILLON_QT_WINDOWS="$qt") >"$dir/configure.log" 2>&1 \
    || fail "configuring $dir failed: $(tail -20 "$dir/configure.log")"
cmake --build "$dir" --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" --target quillon quillon-match

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$dir/CMakeCache.txt")
[ -n "$version" ] || fail "no project version in $dir/CMakeCache.txt"
name=quillon-$version-windows-x64
dist=$dir/dist
stage=$dist/$name
rm -rf "$dist"
mkdir -p "$stage/licenses"

# The programs without their symbols and debugging information, then every DLL they load that Windows does
# not have, found in Qt's folder or the compiler's, with the DLLs those load in turn.
programs=("$dir/src/app/quillon.exe" "$dir/tools/quillon-match/quillon-match.exe")
for program in "${programs[@]}"; do
    [ -f "$program" ] || fail "$program was not built"
    "$strip" -o "$stage/$(basename "$program")" "$program"
done
search=("$qt/bin" "$(dirname "$("$cxx" -print-libgcc-file-name)")" "/usr/$mingw/lib")
# Qt loads these plugins by name at run time: the Windows platform for Qt Gui, the styles for Qt Widgets.
plugins_of() {
    case ${1,,} in
    qt6gui.dll) echo "$qt/plugins/platforms/qwindows.dll" ;;
    qt6widgets.dll) ls "$qt"/plugins/styles/*.dll ;;
    esac
}
# Copies DLL, found at FILE, into the stage without its symbols and debugging information (the compiler's
# C++ runtime is a twelfth of its size then) and adds it to the queue, with the plugins Qt loads for it.
take_dll() {
    local plugin folder
    "$strip" -o "$stage/$1" "$2"
    queue+=("$stage/$1")
    for plugin in $(plugins_of "$1"); do
        folder=$stage/$(basename "$(dirname "$plugin")")
        mkdir -p "$folder"
        "$strip" -o "$folder/$(basename "$plugin")" "$plugin"
        queue+=("$folder/$(basename "$plugin")")
    done
}
queue=("$stage"/*.exe)
while [ ${#queue[@]} -gt 0 ]; do
    file=${queue[0]}
    queue=("${queue[@]:1}")
    imports=$(imported_dlls "$file")
    for dll in $imports; do
        find_dll "$dll" "$stage" >/dev/null && continue
        if found=$(find_dll "$dll" "${search[@]}"); then
            take_dll "$dll" "$found"
        elif ! windows_has_dll "$dll"; then
            fail "$(basename "$file") loads $dll, which is neither a Windows DLL nor in ${search[*]}"
        fi
    done
done

# Texts in Windows' line ends, so that every editor shows their lines.
crlf() { sed 's/\r*$/\r/' "$1" >"$2"; }
crlf "$root/LICENSE" "$stage/LICENSE.txt"
qt_version=$(basename "$qt" | sed -n 's/^qt-\([0-9.]*\)-.*/\1/p')
sed -e "s/@VERSION@/$version/g" -e "s/@QT_VERSION@/$qt_version/g" "$root/packaging/windows/README.txt.in" \
    | sed 's/\r*$/\r/' >"$stage/README.txt"
# The licences of what the programs hold besides Quillon's own code: Qt's, as its source and Debian state
# them, and those of every Debian package whose library the programs were linked with or whose DLL is here,
# named for the source package they were built from.
mkdir -p "$stage/licenses/Qt"
for licence in "$qt"/share/quillon-qt/LICENSES/*; do
    crlf "$licence" "$stage/licenses/Qt/$(basename "${licence%.txt}").txt"
done
crlf "$qt/share/quillon-qt/debian-copyright" "$stage/licenses/Qt/debian-copyright.txt"
packages=$(linked_packages "$dir" quillon quillon-match)
packages+=" $(dll_packages "$stage")"
# shellcheck disable=SC2086 # one package a word
for package in $(printf '%s\n' $packages | LC_ALL=C sort -u); do
    crlf "/usr/share/doc/$package/copyright" "$stage/licenses/$(source_of "$package").txt"
done

# The zip: files in a fixed order with the release's date, so that the same tree gives the same archive.
release_date=$(sed -n 's/^set(QUILLON_RELEASE_DATE \([0-9-]*\))$/\1/p' "$root/CMakeLists.txt")
find "$stage" -exec touch -h -d "$release_date 00:00:00Z" {} +
(cd "$dist" && find "$name" | LC_ALL=C sort | TZ=UTC zip -q -X -D -@ "$name.zip")

# The installer installs and removes the staged files by name.
files=$dist/installer-files.nsh
unfiles=$dist/installer-unfiles.nsh
: >"$files"
: >"$unfiles"
(cd "$stage" && find . -mindepth 1 -type d | LC_ALL=C sort) | while read -r folder; do
    folder=${folder#./}
    echo "CreateDirectory \"\$INSTDIR\\${folder//\//\\}\"" >>"$files"
done
(cd "$stage" && find . -type f | LC_ALL=C sort) | while read -r file; do
    file=${file#./}
    windows=${file//\//\\}
    echo "File \"/oname=$windows\" \"$stage/$file\"" >>"$files"
    echo "Delete \"\$INSTDIR\\$windows\"" >>"$unfiles"
done
(cd "$stage" && find . -mindepth 1 -type d | LC_ALL=C sort -r) | while read -r folder; do
    folder=${folder#./}
    echo "RMDir \"\$INSTDIR\\${folder//\//\\}\"" >>"$unfiles"
done
copyright=$(sed -n 's/^Copyright (c) //p' "$root/LICENSE")
version4=$(echo "$version.0.0.0" | cut -d. -f1-4)
makensis -V2 -NOCD -DVERSION="$version" -DVERSION4="$version4" -DCOPYRIGHT="Copyright (c) $copyright" \
    -DSTAGE="$stage" -DFILES="$files" -DUNFILES="$unfiles" -DOUTFILE="$dist/$name-setup.exe" \
    -DICON="$root/packaging/windows/quillon.ico" "$root/packaging/windows/quillon.nsi" >"$dist/makensis.log" \
    || fail "makensis failed: $(tail -20 "$dist/makensis.log")"

# The Qt source the DLLs were built from, to publish beside the download.
mkdir -p "$dist/qt-source"
cp "$qt"/share/quillon-qt/qt6-base_* "$qt/share/quillon-qt/configure-options.txt" "$dist/qt-source/"

echo "package_windows: $dist/$name.zip ($(du -k "$dist/$name.zip" | cut -f1) KiB), $dist/$name-setup.exe" \
    "($(du -k "$dist/$name-setup.exe" | cut -f1) KiB), the Qt source in $dist/qt-source"
