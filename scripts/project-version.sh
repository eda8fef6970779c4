#!/usr/bin/env bash
# Prints the project's version, as project(Velmora VERSION ...) gives it.
set -euo pipefail
sed -n 's/^project(Velmora VERSION \([0-9.]*\).*/\1/p' "$(dirname "$0")/../CMakeLists.txt"
