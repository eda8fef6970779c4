#!/usr/bin/env bash
# The release: builds everything (scripts/build.sh), then puts into dist/
#   velmora-<version>-windows.zip   Plugins/Stats.dll and Plugins/Pelkar.exe
#                                   (unpacked into MixW's folder they are in
#                                   place), velmora.exe
#                                   with cty.dat and MASTER.SCP, the operator's
#                                   guide (English, Russian), the guides to the
#                                   plug-in, velmora score and velmora check
#                                   with their pictures,
#                                   the changelog, the README, our LICENSE and
#                                   the licences of what ships, and SHA256SUMS
#                                   of them all
#   velmora_<version>_amd64.deb     the command-line program for Debian,
#                                   depending on hamradio-files for its data,
#                                   its licence as /usr/share/doc/velmora/copyright
#   SHA256SUMS                      of both
# Both are the same bytes for the same commit: every file dated
# SOURCE_DATE_EPOCH (the commit's time unless set), in a fixed order, without
# extra attributes; CPack dates the package's archive members by it too.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib.sh
install_packages zip dpkg-dev
if [ "${VELMORA_RELEASE_SKIP_BUILD:-}" != 1 ]; then
  scripts/build.sh
fi
[ -f dist/Plugins/Stats.dll ] || { echo "release: no dist/Plugins/Stats.dll: run scripts/build.sh" >&2; exit 1; }

version=$(scripts/project-version.sh)
: "${SOURCE_DATE_EPOCH:=$(git log -1 --format=%ct 2>/dev/null || echo 0)}"
export SOURCE_DATE_EPOCH
name=velmora-$version-windows
stage=build/release/$name
rm -rf build/release
mkdir -p "$stage/Plugins" "$stage/licenses" "$stage/guide"
cp dist/Plugins/Stats.dll dist/Plugins/Pelkar.exe "$stage/Plugins/"
cp dist/velmora/velmora.exe dist/velmora/cty.dat dist/velmora/MASTER.SCP "$stage/"
cp CHANGELOG.md README.md LICENSE "$stage/"
cp docs/guide-en.md docs/guide-ru.md docs/mixw.md docs/scoring.md docs/checking.md docs/station-dialog.png docs/pelkar.png \
  docs/score-page.png docs/score-page-phone.png docs/results-page.png docs/entrant-page.png "$stage/guide/"
cp /usr/share/doc/hamradio-files/copyright "$stage/licenses/hamradio-files (cty.dat, MASTER.SCP).txt"
cp build/third_party/pugixml/LICENSE.md "$stage/licenses/pugixml.txt" 2>/dev/null ||
  cp /usr/share/doc/libpugixml-dev/copyright "$stage/licenses/pugixml.txt"
cp /usr/share/doc/libcli11-dev/copyright "$stage/licenses/CLI11.txt"
cp /usr/share/doc/nlohmann-json3-dev/copyright "$stage/licenses/nlohmann-json.txt"
cp /usr/share/doc/gcc-mingw-w64-base/copyright "$stage/licenses/GCC runtime (libstdc++, libgcc).txt"
cp /usr/share/doc/mingw-w64-common/copyright "$stage/licenses/MinGW-w64 runtime (winpthreads).txt"
# Listed before the list exists, so that it never lists itself.
(cd "$stage" && find . -type f | sed 's|^\./||' | LC_ALL=C sort | tr '\n' '\0' | xargs -0 sha256sum > ../SHA256SUMS)
mv build/release/SHA256SUMS "$stage/SHA256SUMS"
find "$stage" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
chmod -R u=rwX,go=rX "$stage"
rm -f "dist/$name.zip"
(cd "$stage" && find . -type f | sed 's|^\./||' | LC_ALL=C sort | TZ=UTC zip -X -D -q "$OLDPWD/dist/$name.zip" -@)

# The Debian package of the native velmora.
cmake --preset linux >/dev/null
cmake --build --preset linux --target velmora
rm -f dist/velmora_*.deb
scripts/make-debian-package.sh build/linux build/release/deb
cp build/release/deb/velmora_"$version"_amd64.deb dist/

(cd dist && sha256sum "$name.zip" "velmora_${version}_amd64.deb" > SHA256SUMS)
echo "Release $version:"
ls -l "dist/$name.zip" "dist/velmora_${version}_amd64.deb" dist/SHA256SUMS
