#!/usr/bin/env bash
# Every test: native (the unit and fault tests once, under AddressSanitizer
# and UBSan with a short run of every fuzz target; the pages in a browser,
# through nginx, under load and as a service on the plain build; the robot's
# on SQLite and on a throw-away PostgreSQL cluster), x86_64 Windows under
# Wine with a virtual display, and the i686 binaries the host loads: their
# export and import tables first, then the shipped Stats.dll, Pelkar.exe and
# velmora.exe themselves under 32-bit Wine; then the release: the zip, the
# Debian package installed and run, and a second build that must give the
# same bytes. Installs and prepares what it needs first (root steps as root
# or through sudo).
#
# No work is done twice, and what waits for one core lets the other work:
# the Wine prefix is made and the reproducibility check's second builds are
# compiled (at the lowest priority) while the browser and the emulated
# programs leave a core idle.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib.sh
# Every package of the stages below at once (prepare-wine32.sh: qemu-user;
# release.sh: zip, dpkg-dev), so that they find them installed.
install_packages qemu-user zip dpkg-dev

stage_start=$SECONDS
stage() {
  echo "=== $1 ==="
  stage_start=$SECONDS
}
stage_passed() { echo "=== $1 passed in $((SECONDS - stage_start)) s ==="; }

run_preset() {
  local preset=$1
  stage "$preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
}

in_virtual_display() { xvfb-run -a -s "-screen 0 1024x768x24" "$@"; }

# The robot's tests on PostgreSQL run on a cluster of their own.
start_test_postgres

# The plain build runs what the sanitizers' build adds nothing to: the
# pages in a browser, through nginx, the robot under load, its systemd unit
# and the documents' links. Every unit and fault test runs once, under the
# sanitizers.
stage linux
cmake --preset linux >/dev/null
cmake --build --preset linux-system
# The Wine prefix is made by emulated 32-bit programs on one core, and the
# second builds need nothing but the sources: both go on while the browser
# tests wait, and are waited for where they are needed.
mkdir -p build
scripts/prepare-wine32.sh >build/prepare-wine32.log 2>&1 &
wine_prepared=$!
nice -n 19 scripts/check-reproducible.sh build >build/reproduce-build.log 2>&1 &
second_build=$!
ctest --preset linux-system
stage_passed linux

# Clang's sanitizers over every unit and fault test, and each libFuzzer
# target for a short run over its seed corpus, from one build.
run_preset linux-asan
ctest --preset linux-asan
stage_passed linux-asan

# 32-bit Wine under qemu-i386, and the Wine prefix both Windows builds share.
stage wine
wine_status=0
wait "$wine_prepared" || wine_status=$?
cat build/prepare-wine32.log
[ "$wine_status" -eq 0 ] || exit "$wine_status"
export WINEPREFIX="$PWD/build/wineprefix"
stage_passed wine

run_preset win64
# Windows of the tests need a display.
in_virtual_display ctest --preset win64
/usr/lib/wine/wineserver -k 2>/dev/null || true
stage_passed win64

# What ships is what scripts/build.sh puts into dist/Plugins; the tests load
# it from there.
stage win32
scripts/build.sh
cmake --build --preset win32-tests
in_virtual_display ctest --preset win32
/usr/lib/wine/wineserver -k 2>/dev/null || true
stage_passed win32

# The release from what the win32 stage built: the zip, the Debian package
# installed, run and removed, and the second build giving the same bytes.
stage release
VELMORA_RELEASE_SKIP_BUILD=1 scripts/release.sh
scripts/check-debian-package.sh
second_status=0
wait "$second_build" || second_status=$?
cat build/reproduce-build.log
[ "$second_status" -eq 0 ] || exit "$second_status"
scripts/check-reproducible.sh compare
stage_passed release

echo "=== all test presets passed ==="
