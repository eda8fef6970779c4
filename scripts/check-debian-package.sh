#!/usr/bin/env bash
# The Debian package as an operator installs it: apt installs
# dist/velmora_<version>_amd64.deb (with hamradio-files), the installed
# /usr/bin/velmora scores the example log to the kept report, its copyright
# file is our LICENSE, the robot's service unit is installed (not enabled)
# with its settings and user and passes systemd-analyze, and the package is
# removed again. Root steps as root or through sudo. Run after
# scripts/release.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
version=$(scripts/project-version.sh)
package=dist/velmora_${version}_amd64.deb
[ -f "$package" ] || { echo "check-debian-package: no $package: run scripts/release.sh first" >&2; exit 1; }
. scripts/lib.sh
trap 'as_root env DEBIAN_FRONTEND=noninteractive apt-get remove -y -q velmora >/dev/null 2>&1 || true' EXIT
as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "./$package" >/dev/null
/usr/bin/velmora --version
/usr/bin/velmora score examples/UA3XYZ.adi --start "2012-03-05 08:00" --end "2012-03-06 08:00" --scp "" > build/installed-report.txt
if ! cmp -s build/installed-report.txt tests/velmora/example_report.txt; then
  echo "check-debian-package: the installed velmora's report differs from tests/velmora/example_report.txt" >&2
  exit 1
fi
if ! cmp -s /usr/share/doc/velmora/copyright LICENSE; then
  echo "check-debian-package: /usr/share/doc/velmora/copyright is not the project's LICENSE" >&2
  exit 1
fi
# The robot's service: installed with its settings and its user, not enabled.
unit=/usr/lib/systemd/system/velmora-serve.service
for file in "$unit" /etc/default/velmora-serve /usr/share/doc/velmora/nginx-velmora.conf; do
  [ -f "$file" ] || { echo "check-debian-package: the package did not install $file" >&2; exit 1; }
done
getent passwd velmora >/dev/null || { echo "check-debian-package: no user velmora after install" >&2; exit 1; }
if [ -e /etc/systemd/system/multi-user.target.wants/velmora-serve.service ]; then
  echo "check-debian-package: the package enabled velmora-serve.service; it must only install it" >&2
  exit 1
fi
systemd-analyze verify "$unit"
as_root env DEBIAN_FRONTEND=noninteractive apt-get remove -y -q velmora >/dev/null
trap - EXIT
if [ -e /usr/bin/velmora ]; then
  echo "check-debian-package: /usr/bin/velmora is still there after removal" >&2
  exit 1
fi
echo "the package installs, scores the example log and is removed"
