#!/bin/sh
# Runs every benchmark of a build, one after the other.
set -e
build="$1"
for b in "$build"/bench/*; do
  [ -f "$b" ] && [ -x "$b" ] || continue  # the benchmarks, not the directories beside them
  echo "== $(basename "$b")"
  "$b"
done
