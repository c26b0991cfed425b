#!/bin/sh
# Runs every test of a build. The window tests need an X server: when none is
# given in DISPLAY, one is started with Xvfb for the run.
# Usage: scripts/run-tests.sh <build dir> <test preset>
set -e
build="$1"
preset="$2"
if [ -z "$DISPLAY" ] || ! xdpyinfo >/dev/null 2>&1; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" ctest --preset "$preset"
fi
exec ctest --preset "$preset"
