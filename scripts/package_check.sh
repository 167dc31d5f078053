#!/usr/bin/env bash
# Builds the .deb as a packager would (Release, Makefiles, Debian's hardening flags), checks it with lintian
# and the desktop validators, installs it on this machine, runs both programs from the installed files and
# removes the package again. Needs root or sudo for the install. Usage: scripts/package_check.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-package}
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi

step() { echo "== package check: $*"; }
fail() {
    echo "package check FAILED: $*" >&2
    exit 1
}

step "build"
cd "$root"
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake -S "$root" -B "$build" -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DQUILLON_BUILD_TESTS=OFF -DQUILLON_BUILD_BENCH=OFF \
    "-DCMAKE_C_FLAGS=$(dpkg-buildflags --get CFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
    "-DCMAKE_CXX_FLAGS=$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
    "-DCMAKE_EXE_LINKER_FLAGS=$(dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build "$build" --parallel "$(nproc)" >"$build/build.log" 2>&1 || { cat "$build/build.log"; fail "build"; }
if grep -q 'warning:' "$build/build.log"; then
    grep -A3 'warning:' "$build/build.log"
    fail "the build has warnings"
fi
rm -f "$build"/quillon_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
debs=("$build"/quillon_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single .deb"
deb=${debs[0]}
version=$(dpkg-deb -f "$deb" Version)
echo "$deb: version $version"
echo "Depends: $(dpkg-deb -f "$deb" Depends)"
dpkg-deb --contents "$deb" | awk '{print $6}' | grep -v '/$'

step "lintian"
lintian --fail-on error,warning "$deb"

step "desktop entry and metainfo"
unpacked=$(mktemp -d)
scratch=$(mktemp -d)
trap 'rm -rf "$unpacked" "$scratch"' EXIT
dpkg-deb -x "$deb" "$unpacked"
desktop-file-validate "$unpacked"/usr/share/applications/*.desktop
# The licence is LICENSE's, in the copyright file (Debian's name for it: Expat) and in the metainfo.
copyright=$unpacked/usr/share/doc/quillon/copyright
grep -qx "License: Expat" "$copyright" && grep -qxF " $(tail -n 1 "$root/LICENSE")" "$copyright" \
    || fail "the copyright file does not carry LICENSE: $(cat "$copyright")"
grep -q "<project_license>MIT</project_license>" "$unpacked"/usr/share/metainfo/*.metainfo.xml \
    || fail "the metainfo names no MIT licence"
appstreamcli validate --no-net "$unpacked"/usr/share/metainfo/*.metainfo.xml
icon=$(sed -n 's/^Icon=//p' "$unpacked"/usr/share/applications/*.desktop)
for size in 16 22 24 32 48 64 128 256 512; do
    png=$unpacked/usr/share/icons/hicolor/${size}x${size}/apps/$icon.png
    file "$png" | grep -q "PNG image data, $size x $size, 8-bit/color RGBA" || fail "icon: $(file "$png")"
done

step "install"
# One check at a time on a machine: the package is installed system-wide.
exec 9>/var/lock/quillon-package-check.lock
flock -w 900 9 || fail "another package check holds the lock"
if dpkg-query -W -f='${Status}' quillon 2>/dev/null | grep -q 'install ok installed'; then
    fail "quillon is installed on this machine already; this check installs and removes it"
fi
remove() { "${sudo_cmd[@]}" apt-get remove --purge -y -o DPkg::Lock::Timeout=300 quillon >/dev/null; }
trap 'remove; rm -rf "$unpacked" "$scratch"' EXIT
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends \
    -o DPkg::Lock::Timeout=300 "$deb" >/dev/null

step "run the installed programs"
for program in quillon quillon-match; do
    [ "$(command -v $program)" = "/usr/bin/$program" ] || fail "$program is not /usr/bin/$program"
    [ "$($program --version | head -n 1)" = "$program $version" ] || fail "$program --version: $($program --version)"
    $program --version | grep -qx "This is free software under the MIT License; there is NO WARRANTY." \
        || fail "$program --version names no MIT License: $($program --version)"
    man -w "$program" | grep -q "^/usr/share/man/man1/$program.1.gz$" || fail "no man page $program(1)"
done
# A texture-pack re-map from the fixtures: the HD file of the old dump's texture takes the new dump's name.
fixtures=$root/tests/fixtures/pngsuite
mkdir -p "$scratch"/old "$scratch"/new "$scratch"/hd
cp "$fixtures"/basn6a08.png "$scratch"/old/wall.png
cp "$fixtures"/basn2c08.png "$scratch"/old/floor.png
cp "$fixtures"/basn6a08.png "$scratch"/new/wall_v2.png
cp "$fixtures"/basn0g08.png "$scratch"/new/sky_v2.png
echo "hd wall" >"$scratch"/hd/wall.png
echo "hd floor" >"$scratch"/hd/floor.png
pairs=$(cd "$scratch" && XDG_DATA_HOME="$scratch/data" quillon-match --operation convert --mirror hd --pairs \
    --source old --match new)
[ "$pairs" = "$scratch/old/wall.png	$scratch/new/wall_v2.png	ok" ] || fail "quillon-match pairs: $pairs"
[ "$(cat "$scratch"/hd/wall_v2.png)" = "hd wall" ] && [ ! -e "$scratch"/hd/wall.png ] \
    && [ "$(cat "$scratch"/hd/floor.png)" = "hd floor" ] || fail "the re-map left hd/ as: $(ls "$scratch"/hd)"
# The window starts offscreen, is still running after 5 s and closes as a logout asks it to (TERM): status 0,
# its session settings folder gone.
mkdir -p "$scratch"/tmp "$scratch"/runtime
chmod 700 "$scratch"/runtime
QT_QPA_PLATFORM=offscreen TMPDIR="$scratch"/tmp XDG_RUNTIME_DIR="$scratch"/runtime quillon 2>"$scratch"/quillon.err &
pid=$!
sleep 5
kill -0 "$pid" 2>/dev/null || { cat "$scratch"/quillon.err; fail "quillon ended before it was asked to"; }
kill -TERM "$pid"
for _ in $(seq 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.2
done
if kill -0 "$pid" 2>/dev/null; then
    kill -KILL "$pid"
    fail "quillon did not close within 10 s of TERM"
fi
status=0
wait "$pid" || status=$?
[ "$status" -eq 0 ] || { cat "$scratch"/quillon.err; fail "quillon closed with status $status"; }
[ -z "$(ls -A "$scratch"/tmp)" ] || fail "quillon left in its temporary folder: $(ls -A "$scratch"/tmp)"
# Completion of the command-line tool's options and operations.
if [ -f /usr/share/bash-completion/bash_completion ]; then
    completion=$(bash -c 'source /usr/share/bash-completion/bash_completion
        source /usr/share/bash-completion/completions/quillon-match
        COMP_WORDS=(quillon-match --operation c); COMP_CWORD=2; COMP_LINE="${COMP_WORDS[*]}"; COMP_POINT=${#COMP_LINE}
        _quillon_match; echo "${COMPREPLY[*]}"')
    [ "$completion" = "convert copy" ] || fail "completion of --operation c: '$completion'"
fi

step "remove"
remove
trap 'rm -rf "$unpacked" "$scratch"' EXIT
[ ! -e /usr/bin/quillon-match ] || fail "quillon-match is still there after the removal"
echo "package check passed: $deb"
