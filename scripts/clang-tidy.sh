#!/bin/sh
# Runs clang-tidy, with the checks of .clang-tidy, over every source file of
# the native build (its compile_commands.json, each file once), in parallel;
# any finding fails the run. Configures the build first when it is missing.
# Usage: scripts/clang-tidy.sh [build dir]   (default: build)
set -e
cd "$(dirname "$0")/.."
build="${1:-build}"
# clang-tidy 16: the first to know the standard library's std::source_location.
scripts/setup.sh clang-tidy-16 python3
[ -f "$build/compile_commands.json" ] || cmake --preset default >/dev/null
# The build compiles some sources more than once (each console face, the
# traced figures): one entry a file is enough.
db=$(mktemp -d)
trap 'rm -rf "$db"' EXIT
python3 - "$build/compile_commands.json" "$db/compile_commands.json" <<'PY'
import json, sys
seen, entries = set(), []
for entry in json.load(open(sys.argv[1])):
    if entry["file"] not in seen:
        seen.add(entry["file"])
        entries.append(entry)
json.dump(entries, open(sys.argv[2], "w"))
print(f"clang-tidy over {len(entries)} files")
PY
run-clang-tidy-16 -p "$db" -j "$(nproc)" -quiet >"$db/log" 2>&1 || status=$?
# The findings, without the tool's progress lines.
grep -v -e '^clang-tidy-16 ' -e '^[0-9]* warnings\? generated' -e '^Suppressed ' -e '^Use -header-filter' \
  -e '^Running clang-tidy' "$db/log" || true
if [ "${status:-0}" -ne 0 ]; then
  echo "clang-tidy found the faults above"
  exit 1
fi
echo "clang-tidy: nothing found"
