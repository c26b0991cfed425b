#!/bin/sh
# Runs every test of a build. The window tests need an X server: when none is
# given in DISPLAY, one is started with Xvfb for the run, with -noreset: an
# Xvfb that resets when its last other client leaves can drop a program's
# connection while it is being set up.
# Usage: scripts/run-tests.sh <build dir> <test preset>; ctest finds the build
# directory through the preset.
set -e
preset="$2"
if [ -z "$DISPLAY" ] || ! xdpyinfo >/dev/null 2>&1; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" ctest --preset "$preset"
fi
exec ctest --preset "$preset"
