#!/bin/sh
# Installs the Debian packages the build and the tests need, when missing:
# those given as arguments, or by default the native build's.
# As root it runs apt-get; otherwise it prints the one line to run and stops.
set -e
PACKAGES="${*:-g++ cmake make libgtest-dev libgmock-dev libbenchmark-dev libsdl2-dev xvfb xauth xdotool x11-utils clang libclang-rt-14-dev dpkg-dev man-db mandoc lintian python3}"
missing=""
for p in $PACKAGES; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done
[ -z "$missing" ] && exit 0
if [ "$(id -u)" -eq 0 ]; then
  echo "Installing:$missing"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q >/dev/null
  # shellcheck disable=SC2086
  apt-get install -y -q $missing >/dev/null
else
  echo "Some packages are missing. Run this once, then try again:"
  echo "  sudo apt-get install -y$missing"
  exit 1
fi
