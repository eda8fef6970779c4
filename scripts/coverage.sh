#!/usr/bin/env bash
# Line and branch coverage of the native tests, per source folder: builds the
# coverage preset (gcc --coverage, Debug, build/coverage), runs its tests,
# prints the figures of every folder the top-level CMakeLists.txt adds (tests,
# benchmarks and examples aside) and writes an HTML report with every line
# into build/coverage/report/index.html. The figures are for reading: low ones
# fail nothing. A failing test does, after the figures of what ran.
# usage: scripts/coverage.sh [-jN]   (N jobs for the build, the tests and gcov)
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib.sh

jobs=()
case ${1:-} in
  "") ;;
  -j[1-9]*) jobs=("$1") ;;
  *) echo "usage: scripts/coverage.sh [-jN]" >&2; exit 2 ;;
esac

install_packages
# The robot's store is covered on both engines, as the test command runs it.
start_test_postgres

folders=()
while read -r folder; do
  case $folder in
    tests | bench | examples | build | third_party) ;;
    *) folders+=("$folder") ;;
  esac
done < <(sed -nE 's/^[[:space:]]*add_subdirectory\(([A-Za-z0-9_]+)\).*/\1/p' CMakeLists.txt)

build=build/coverage
cmake --preset coverage >/dev/null
cmake --build --preset coverage "${jobs[@]}"
# Notes of objects whose source has since moved or gone: ninja no longer
# knows them, and gcovr would count them as code never run.
ninja -C "$build" -t cleandead >/dev/null
find "$build" -name '*.gcno' -print0 | while IFS= read -r -d '' notes; do
  [ -e "${notes%.gcno}.o" ] || rm -f "$notes"
done
# Counts of earlier runs out, and of the test listing the build does.
find "$build" -name '*.gcda' -delete
tests_status=0
ctest --preset coverage "${jobs[@]}" || tests_status=$?

report=$build/report
rm -rf "$report" && mkdir -p "$report"
filters=()
for folder in "${folders[@]}"; do
  filters+=(--filter "$folder/")
done
# The branches gcc adds for exceptions and for code it proves unreachable
# are no decisions of ours.
gcovr --root . "$build" "${filters[@]}" "${jobs[@]}" --exclude-unreachable-branches --exclude-throw-branches \
  --json "$build/coverage.json" --html-details "$report/index.html" --html-title "Velmora coverage"

# figures FILTER...: "lines% covered total branches% covered total" of the
# files the filters take, from the one gcov run above.
figures() {
  gcovr --add-tracefile "$build/coverage.json" --root . "$@" --print-summary |
    sed -nE 's/^(lines|branches): ([0-9.]+%) \(([0-9]+) out of ([0-9]+)\)$/\2 \3 \4/p' | tr '\n' ' '
}
# row NAME FIGURES: one line of the table.
row() {
  local name=$1
  set -- $2  # the six figures, split at the blanks
  printf '%-12s %7s %17s   %8s %17s\n' "$name" "$1" "$2 of $3" "$4" "$5 of $6"
}
echo
printf '%-12s %7s %17s   %8s %17s\n' folder lines "lines run" branches "branches taken"
for folder in "${folders[@]}"; do
  row "$folder/" "$(figures --filter "$folder/")"
done
row all "$(figures "${filters[@]}")"
echo "Every line: $report/index.html"

if [ "$tests_status" -ne 0 ]; then
  echo "coverage: tests failed (ctest exit status $tests_status); the figures are of what ran" >&2
  exit "$tests_status"
fi
