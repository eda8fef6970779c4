#!/usr/bin/env bash
# The same commit gives the same bytes: builds the shipped i686 binaries a
# second time in another folder and compares them with dist/ (what
# scripts/build.sh made), builds the native velmora in another folder and
# packs it (a second later) into a Debian package to compare with the one in
# dist/, then makes the release zip again from a fresh staging folder and
# compares it with the first. Run after scripts/release.sh.
#
#   scripts/check-reproducible.sh           both steps
#   scripts/check-reproducible.sh build     only the second builds (needs no release yet)
#   scripts/check-reproducible.sh compare   only the comparisons, after `build` and scripts/release.sh
set -euo pipefail
cd "$(dirname "$0")/.."
step=${1:-all}
case "$step" in
  all | build | compare) ;;
  *) echo "usage: scripts/check-reproducible.sh [build|compare]" >&2; exit 2 ;;
esac
version=$(scripts/project-version.sh)
zip=dist/velmora-$version-windows.zip

if [ "$step" != compare ]; then
  rm -rf build/reproduce/win32 build/reproduce/linux && mkdir -p build/reproduce
  cmake --preset win32 -B build/reproduce/win32 >/dev/null
  cmake --build build/reproduce/win32 --target Stats Pelkar velmora >/dev/null
  cmake --preset linux -B build/reproduce/linux -D VELMORA_BENCH=OFF -D VELMORA_BROWSER_TEST=OFF >/dev/null
  cmake --build build/reproduce/linux --target velmora >/dev/null
  echo "check-reproducible: second builds in build/reproduce"
  [ "$step" = build ] && exit 0
fi

[ -f "$zip" ] || { echo "check-reproducible: no $zip: run scripts/release.sh first" >&2; exit 1; }
[ -d build/reproduce/win32 ] && [ -d build/reproduce/linux ] ||
  { echo "check-reproducible: no second builds: run scripts/check-reproducible.sh build first" >&2; exit 1; }
cp "$zip" build/reproduce/first.zip
status=0
for file in Plugins/Stats.dll Plugins/Pelkar.exe velmora/velmora.exe; do
  if cmp -s "dist/$file" "build/reproduce/win32/bin/$(basename "$file")"; then
    echo "same bytes: $file"
  else
    echo "check-reproducible: $file differs between two builds of the same sources"
    status=1
  fi
done

# The Debian package from a second native build, packed later.
deb=dist/velmora_${version}_amd64.deb
sleep 1
scripts/make-debian-package.sh build/reproduce/linux build/reproduce/deb
if cmp -s "$deb" "build/reproduce/deb/$(basename "$deb")"; then
  echo "same bytes: $(basename "$deb")"
else
  echo "check-reproducible: $(basename "$deb") differs between two builds of the same sources"
  status=1
fi

sleep 1  # the second staging folder's files are younger
VELMORA_RELEASE_SKIP_BUILD=1 scripts/release.sh >/dev/null
if cmp -s "$zip" build/reproduce/first.zip; then
  echo "same bytes: $(basename "$zip")"
else
  echo "check-reproducible: $(basename "$zip") differs between two runs"
  status=1
fi
exit $status
