#!/usr/bin/env bash
# The XML parser of the Windows builds: Debian's pugixml source package,
# unpacked into build/third_party/pugixml. Debian ships pugixml built for
# Linux only; the Windows builds compile its one source file themselves.
# apt fetches it from the archives this machine's apt set-up already uses:
# their binary entries, taken as source entries into lists of its own (the
# machine's set-up stays as it is), checked against the signed index. Safe
# to repeat.
set -euo pipefail
cd "$(dirname "$0")/.."
destination=build/third_party/pugixml
[ -f "$destination/src/pugixml.cpp" ] && exit 0

work=build/third_party/apt
rm -rf "$work"
mkdir -p "$work/lists/partial" "$work/cache/archives/partial" "$work/sources.list.d"
# One-line entries ("deb URI SUITE COMPONENT...") and deb822 stanzas
# ("Types: deb"), each as its source counterpart.
shopt -s nullglob
cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
  sed -nE 's/^[[:space:]]*deb([[:space:]])/deb-src\1/p' > "$work/sources.list" || true
for file in /etc/apt/sources.list.d/*.sources; do
  sed -E 's/^Types:.*/Types: deb-src/' "$file" > "$work/sources.list.d/$(basename "$file")"
done
apt_options=(-q -o "Dir::Etc::SourceList=$PWD/$work/sources.list" -o "Dir::Etc::SourceParts=$PWD/$work/sources.list.d"
             -o "Dir::State::Lists=$PWD/$work/lists" -o "Dir::Cache=$PWD/$work/cache"
             -o Debug::NoLocking=true)
# An archive without source indexes (a vendor's) fails its part of the
# update; the source below says whether Debian's was enough.
apt-get "${apt_options[@]}" update >/dev/null 2>&1 ||
  echo "fetch-pugixml-source: not every archive of this machine has source indexes" >&2
(cd "$work" && apt-get "${apt_options[@]}" source --download-only pugixml >/dev/null 2>&1) ||
  { echo "fetch-pugixml-source: apt-get source pugixml failed: this machine's apt sources offer no pugixml source" >&2
    exit 1; }
tarball=$(ls "$work"/pugixml_*.orig.tar.gz)
rm -rf "$destination" && mkdir -p "$destination"
tar -xzf "$tarball" -C "$destination" --strip-components=1
rm -rf "$work"
echo "pugixml source: $(basename "$tarball") in $destination"
