#!/usr/bin/env bash
# make-debian-package.sh BUILD OUT: the Debian package of the velmora built
# in BUILD (a native build folder), into OUT. Its archive members are dated
# SOURCE_DATE_EPOCH (the commit's time unless set), owned by root, in
# CPack's fixed order, so the same binary gives the same package bytes.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "$1")
out=$(realpath -m "$2")
: "${SOURCE_DATE_EPOCH:=$(git log -1 --format=%ct 2>/dev/null || echo 0)}"
export SOURCE_DATE_EPOCH
rm -rf "$out"
(cd "$build" && cpack -G DEB -C RelWithDebInfo -B "$out" >/dev/null)
