#!/bin/sh
# Builds the libFuzzer targets with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs each for a while (FUZZ_SECONDS, 60 by
# default) from the saved corpus. A crash fails the run and leaves the input
# in build-fuzz/crashes; save it under tests/fuzz/corpus/<target>/ so the
# regular suite runs it from then on.
set -e
seconds="${FUZZ_SECONDS:-60}"
cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DRECURSIONS_FUZZ=ON -DRECURSIONS_SANITIZE=ON -DRECURSIONS_BENCH=OFF >/dev/null
# The libFuzzer targets, <name>_fuzz each, as tests/fuzz/CMakeLists.txt
# builds and names them.
cmake --build build-fuzz --target fuzzers -j8 >/dev/null
targets=$(cat build-fuzz/fuzz/targets)
mkdir -p build-fuzz/crashes
for t in $targets; do
  work="build-fuzz/corpus-$t"
  rm -rf "$work"
  mkdir -p "$work"
  cp tests/fuzz/corpus/"$t"/* "$work"/
  echo "== fuzzing $t for ${seconds}s"
  status=0
  build-fuzz/fuzz/"${t}_fuzz" -max_total_time="$seconds" -max_len=4096 -print_final_stats=1 \
    -artifact_prefix=build-fuzz/crashes/"$t"- "$work" >build-fuzz/"$t".log 2>&1 || status=$?
  tail -n 12 build-fuzz/"$t".log
  if [ "$status" -ne 0 ]; then
    echo "fuzzer $t failed (exit $status); the input is in build-fuzz/crashes/"
    failed=1
  fi
done
exit "${failed:-0}"
