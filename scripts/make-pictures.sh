#!/bin/sh
# Draws the README pictures of the figure programs into docs/pictures/ with
# the project's own raster: each program's traced build runs with the numbers
# that the table of the programs (programs.json) gives for its picture typed
# in, and the drawing it makes is written as a PNG.
# Usage: scripts/make-pictures.sh [build dir]   (default: build)
set -e
cd "$(dirname "$0")/.."
build="${1:-build}"
[ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
# One line a picture: <program> <file> <typed>...
pictures=$(cmake -DPRINT=pictures -P programs.cmake)
traced=$(echo "$pictures" | while read -r name rest; do printf '%s_traced ' "$name"; done)
# shellcheck disable=SC2086
cmake --build "$build" --target figure_picture $traced -j8 >/dev/null
tools="$build/tests/tools"
mkdir -p docs/pictures

echo "$pictures" | while read -r name file typed; do
  # shellcheck disable=SC2086
  "$tools/figure_picture" "$tools/${name}_traced" "docs/pictures/$file" $typed
  echo "docs/pictures/$file: $name, typed $typed"
done
