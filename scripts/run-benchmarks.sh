#!/bin/sh
# Runs every benchmark of a build, one after the other, each printing its
# table and the ratios it measures side by side, then tells which goals were
# not met. A missed goal is reported, not failed: the machine's load moves
# the ratios. A benchmark that cannot run (or cannot measure a ratio) fails
# the run once all have run.
#
# Usage: scripts/run-benchmarks.sh <build dir>
# BENCH_SHORT=1 runs each benchmark briefly (a repetition or two): a check
# that they all still work, with rough ratios.
# The window benchmarks need an X server: when DISPLAY names none, one is
# started with Xvfb for the run, as for the tests.
set -u
build="$1"
if [ -z "${DISPLAY:-}" ] || ! xdpyinfo >/dev/null 2>&1; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$0" "$@"
fi
log=$(mktemp)
code=$(mktemp)
missed=$(mktemp)
noted=$(mktemp)
trap 'rm -f "$log" "$code" "$missed" "$noted"' EXIT

# Debian's Google Benchmark library is built without NDEBUG, so every
# benchmark's heading says "Library was built as DEBUG". What that means for
# the ratios is told once, in place of the first; the others are left out.
debug_warning='***WARNING*** Library was built as DEBUG. Timings may be affected.'
without_debug_warning() {
  while IFS= read -r line || [ -n "$line" ]; do
    if [ "$line" = "$debug_warning" ]; then
      if [ ! -s "$noted" ]; then
        echo "Note: the benchmark library says it was built as DEBUG (Debian's libbenchmark"
        echo "keeps its assertions). What it times is this build's own code, optimised; the"
        echo "library's build touches only its timing loop around that code, the same for"
        echo "both sides of a ratio, so the ratios stand. Said here once, for every benchmark."
        echo noted >"$noted"
      fi
      continue
    fi
    printf '%s\n' "$line"
  done
}
ran=0
failed=""
for b in "$build"/bench/*; do
  # The folder holds the build's own files and folders beside the benchmarks.
  [ -f "$b" ] && [ -x "$b" ] || continue
  name=$(basename "$b")
  echo "== $name"
  ran=$((ran + 1))
  # Shown as it runs, and kept for the goals.
  { "$b" 2>&1; echo $? >"$code"; } | without_debug_warning | tee "$log"
  status=$(cat "$code")
  grep "MISSED" "$log" | sed "s/, MISSED)/)/; s/^/not met: $name: /" >>"$missed"
  [ "$status" -eq 0 ] || failed="$failed $name"
done
echo "== goals"
if [ "$ran" -eq 0 ]; then
  echo "no benchmark in $build/bench/ (cmake --build $build --target benchmarks builds them)"
  exit 1
fi
if [ -s "$missed" ]; then
  cat "$missed"
else
  echo "every goal met"
fi
if [ -n "$failed" ]; then
  echo "failed:$failed"
  exit 1
fi
exit 0
