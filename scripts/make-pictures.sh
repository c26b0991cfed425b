#!/bin/sh
# Draws the README pictures of the four figure programs into docs/pictures/
# with the project's own raster: each program's traced build runs with the
# numbers below typed in, and the drawing it makes is written as a PNG.
# Usage: scripts/make-pictures.sh [build dir]   (default: build)
set -e
cd "$(dirname "$0")/.."
build="${1:-build}"
[ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target figure_picture polygons_traced circles_traced branches_traced squares_traced -j8 >/dev/null
tools="$build/tests/tools"
mkdir -p docs/pictures

picture() {
  name="$1"
  shift
  "$tools/figure_picture" "$tools/${name}_traced" "docs/pictures/$name.png" "$@"
  echo "docs/pictures/$name.png: $name, typed $*"
}

picture polygons 12 5    # 12 levels, 5 vertices
picture circles 5 60     # 5 levels, first radius 60
picture branches 7       # 7 branches
picture squares 12       # 12 levels
