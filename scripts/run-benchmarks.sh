#!/bin/sh
# Runs every benchmark of a build, one after the other.
set -e
build="$1"
for b in "$build"/bench/*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  "$b"
done
