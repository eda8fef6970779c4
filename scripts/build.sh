#!/usr/bin/env bash
# The main job: builds the host-ready i686 plug-in (and the mode panel) and
# puts them into dist/Plugins, ready to copy into the host's Plugins folder;
# builds the command-line scorer velmora, for Windows into dist/velmora with
# the country file and super-check list beside it, and natively, and scores
# the example log with it, as text and as a web page; then checks a
# simulated contest and writes its results as web pages; last, starts the
# submission robot on a temporary SQLite database, uploads the simulated
# contest's logs to it over HTTP and stops it.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib.sh
install_packages
cmake --preset win32
cmake --build --preset win32
rm -rf dist
cmake --install build/win32 --prefix dist
echo "Ready for the host:"
ls -l dist/Plugins
echo "velmora for Windows:"
ls -l dist/velmora

cmake --preset linux >/dev/null
cmake --build --preset linux --target velmora make_simulated_contest
pages=build/example-pages
rm -rf "$pages"
mkdir -p "$pages"
echo
echo "velmora score examples/UA3XYZ.adi:"
build/linux/bin/velmora score examples/UA3XYZ.adi --start "2012-03-05 08:00" --end "2012-03-06 08:00" \
  --html "$pages/UA3XYZ.html"
build/linux/bin/velmora score examples/UA3XYZ.adi --start "2012-03-05 08:00" --end "2012-03-06 08:00" \
  --html "$pages/UA3XYZ-ru.html" --lang ru >/dev/null
echo
echo "velmora check on a simulated contest of 60 stations:"
build/linux/bin/make_simulated_contest "$pages/contest-logs" 60 3000 7 >/dev/null
build/linux/bin/velmora check "$pages/contest-logs" --start "2012-03-05 08:00" --end "2012-03-06 08:00" \
  --out "$pages/contest-results" --html --certificates --signer "A. Chairman" --signer "B. Checker"
echo
echo "Web pages: $pages/UA3XYZ.html (Russian: UA3XYZ-ru.html) and $pages/contest-results/index.html"
echo "Certificates: $pages/contest-results/*-certificate.pdf"

echo
echo "velmora serve, the submission robot, on a temporary SQLite database:"
robot_data=$(mktemp -d /tmp/velmora-robot.XXXXXX)
build/linux/bin/velmora serve --data "$robot_data" --listen 127.0.0.1:0 \
  --start "2012-03-05 08:00" --end "2012-03-06 08:00" --deadline "2030-01-01 00:00" >"$robot_data/robot.out" 2>&1 &
robot=$!
stop_robot() {
  kill "$robot" 2>/dev/null && wait "$robot" 2>/dev/null
  rm -rf "$robot_data"
}
trap stop_robot EXIT
for _ in $(seq 100); do
  grep -q "listening on" "$robot_data/robot.out" 2>/dev/null && break
  kill -0 "$robot" 2>/dev/null || break
  sleep 0.1
done
address=$(sed -n 's/^velmora serve: listening on //p' "$robot_data/robot.out")
if [ -z "$address" ]; then
  cat "$robot_data/robot.out" >&2
  exit 1
fi
scripts/submit-logs.py "$address" "$pages"/contest-logs/* --category A-MIX --quiet
echo "Its pages were at ${address} (the form), ${address}received (the logs received)."
echo "Run it for real: build/linux/bin/velmora serve --data DIR --start ... --end ... --deadline ... (docs/robot.md)"
