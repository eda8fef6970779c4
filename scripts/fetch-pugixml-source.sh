#!/usr/bin/env bash
# The XML parser of the Windows builds: Debian's pugixml source package,
# unpacked into build/third_party/pugixml. Debian ships pugixml built for
# Linux only; the Windows builds compile its one source file themselves.
# apt fetches it through a source list of its own (the machine's apt set-up
# stays as it is) and checks it against the signed index. Safe to repeat.
set -euo pipefail
cd "$(dirname "$0")/.."
destination=build/third_party/pugixml
[ -f "$destination/src/pugixml.cpp" ] && exit 0

work=build/third_party/apt
rm -rf "$work"
mkdir -p "$work/lists/partial" "$work/cache/archives/partial"
echo "deb-src http://deb.debian.org/debian bookworm main" > "$work/sources.list"
apt_options=(-q -o "Dir::Etc::SourceList=$PWD/$work/sources.list" -o Dir::Etc::SourceParts=/dev/null
             -o "Dir::State::Lists=$PWD/$work/lists" -o "Dir::Cache=$PWD/$work/cache"
             -o Debug::NoLocking=true)
apt-get "${apt_options[@]}" update >/dev/null
(cd "$work" && apt-get "${apt_options[@]}" source --download-only pugixml >/dev/null 2>&1) ||
  { echo "fetch-pugixml-source: apt-get source pugixml failed" >&2; exit 1; }
tarball=$(ls "$work"/pugixml_*.orig.tar.gz)
rm -rf "$destination" && mkdir -p "$destination"
tar -xzf "$tarball" -C "$destination" --strip-components=1
rm -rf "$work"
echo "pugixml source: $(basename "$tarball") in $destination"
