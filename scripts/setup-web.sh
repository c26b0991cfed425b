#!/bin/sh
# Installs what the web site's build and tests need, when missing: Debian's
# emscripten and chromium (and Node.js, npm and Python where they are not
# there yet), then the site's npm packages as the lock file pins them.
# As root it runs apt-get; otherwise it prints the one line to run and stops.
set -e
cd "$(dirname "$0")/.."
PACKAGES="emscripten chromium"
command -v node >/dev/null 2>&1 || PACKAGES="$PACKAGES nodejs"
command -v npm >/dev/null 2>&1 || PACKAGES="$PACKAGES npm"
command -v python3 >/dev/null 2>&1 || PACKAGES="$PACKAGES python3"
# shellcheck disable=SC2086
scripts/setup.sh $PACKAGES
# The terminal of the pages and the tests' browser driver, from the npm
# registry, exactly as web/package-lock.json has them.
if [ ! -f web/node_modules/.package-lock.json ] || ! cmp -s web/package-lock.json web/node_modules/.setup-lock; then
  (cd web && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
  cp web/package-lock.json web/node_modules/.setup-lock
fi
