#!/usr/bin/env bash
# Installs every Debian package the build and the tests use, and any package
# named on the command line, and fetches the pugixml source the Windows
# builds compile. Safe to repeat. The scripts call it through
# install_packages (scripts/lib.sh), which runs it once per command.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
# clang brings libFuzzer only with libclang-rt-14-dev (a mere recommendation).
# hamradio-files: the country file cty.dat and the super-check list MASTER.SCP.
# chromium, chromium-driver, python3-selenium: the web pages opened headless.
# gcovr: the coverage figures of scripts/coverage.sh.
# libminizip-dev: the desk's zip of every certificate, written one entry at a time.
# The submission robot: cpp-httplib, SOCI (whose headers need Boost's and
# SQLite's), libpq, and PostgreSQL itself for the tests on that engine;
# libsodium for the committee's passwords.
# Its deployment as tested: nginx in front (openssl makes the test's
# certificate), systemd's analyzer for the service unit.
# Receipts by e-mail: libcurl's SMTP, and aiosmtpd as the relay the tests
# send to.
packages=(cmake ninja-build g++ googletest libbenchmark-dev clang libclang-rt-14-dev gcovr pkg-config
          hamradio-files libcli11-dev nlohmann-json3-dev libpugixml-dev
          libcpp-httplib-dev libsoci-dev libboost-dev libsqlite3-dev libpq-dev libssl-dev libsodium-dev postgresql
          nginx openssl systemd
          libcurl4-openssl-dev python3-aiosmtpd
          libcairo2-dev libpango1.0-dev fonts-dejavu-core poppler-utils libminizip-dev
          g++-mingw-w64-i686 g++-mingw-w64-x86-64
          wine wine64 wine32:i386 xvfb xauth imagemagick
          chromium chromium-driver python3-selenium "$@")
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  dpkg --print-foreign-architectures | grep -qx i386 || as_root dpkg --add-architecture i386
  as_root apt-get update -q
  # Through env: sudo drops the caller's environment.
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}"
fi
# The one source package the Windows builds compile: pugixml.
"$(dirname "$0")/fetch-pugixml-source.sh"
