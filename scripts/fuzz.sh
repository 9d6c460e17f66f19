#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz/) with clang and the address and undefined-behaviour
# checks in build-fuzz/, and runs each for a bounded time from its seed files in
# fuzz/corpus/<target>/.  Prints the executions of each target and any input that failed.
# Not part of the test command: a run takes minutes.
# Usage: scripts/fuzz.sh [SECONDS-PER-TARGET] [TARGET...]   (default 60, every target)
# FUZZ_FLAGS adds libFuzzer options (FUZZ_FLAGS=-len_control=0 tries long inputs at once).
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_EACH=${1:-60}
shift || true
TARGETS=("$@")
[ ${#TARGETS[@]} -eq 0 ] && TARGETS=(text outline settings reportparams)
BUILD=build-fuzz

# clang and its runtime (the fuzzer and the sanitizers) from Debian.
PACKAGES=(clang libclang-rt-14-dev)
. scripts/packages.sh
ensure_packages "${PACKAGES[@]}"

LAUNCHER=()
command -v ccache >/dev/null && LAUNCHER=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
      "${LAUNCHER[@]}" -DTAMSEL_FUZZ=ON -DTAMSEL_WERROR=ON >/dev/null
cmake --build "$BUILD" -j2 --target fuzz_all

# The corpus grows in the build folder; the seeds in fuzz/corpus/ stay as they are.
export QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 TZ=UTC
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
status=0
summary=()
for t in "${TARGETS[@]}"; do
  corpus="$BUILD/fuzz/corpus/$t"
  out="$BUILD/fuzz/out/$t"
  mkdir -p "$corpus" "$out"
  rm -f "$out"/crash-* "$out"/timeout-* "$out"/oom-* "$out"/leak-*
  log="$BUILD/fuzz/$t.log"
  echo "== fuzz_$t: ${SECONDS_EACH}s"
  set +e
  "$BUILD/fuzz/fuzz_$t" "$corpus" "fuzz/corpus/$t" -max_total_time="$SECONDS_EACH" \
      -rss_limit_mb=2048 -malloc_limit_mb=1024 -timeout=10 -max_len=4096 \
      -artifact_prefix="$out/" -print_final_stats=1 ${FUZZ_FLAGS:-} >"$log" 2>&1
  rc=$?
  set -e
  execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
  faults=$(ls "$out" 2>/dev/null | tr '\n' ' ')
  summary+=("fuzz_$t: ${execs} executions in ${SECONDS_EACH}s, exit $rc${faults:+, failing input: $faults}")
  if [ $rc -ne 0 ] || [ -n "$faults" ]; then
    status=1
    grep -m1 -E 'ERROR: |runtime error|check failed|deadly signal|timeout' "$log" || true
    echo "   log: $log   inputs: $out/"
  fi
done
echo
printf '%s\n' "${summary[@]}"
exit $status
