#!/bin/sh
# Builds the libFuzzer targets (clang, with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each for a bounded number of inputs
# from the seed corpus in tests/fuzz/corpus.
#   BUILD_DIR=...   another build folder (default build-fuzz)
#   FUZZ_RUNS=N     inputs per target (default 4000)
set -eu
usage() {
    printf '%s\n' \
"usage: tools/fuzz.sh
Builds the libFuzzer targets (clang, AddressSanitizer and
UndefinedBehaviorSanitizer) and runs each for a bounded number of inputs from
tests/fuzz/corpus (ctest -L fuzz). Needs root or sudo when packages are
missing (tools/setup-deps.sh fuzz).
Variables:
  BUILD_DIR=...  the build folder (default build-fuzz)
  FUZZ_RUNS=N    inputs per target (default 4000)
  JOBS=N         parallel compile jobs (default: every core)"
}
case "${1:-}" in
    "") ;;
    -h|--help) usage; exit 0 ;;
    *) echo "tools/fuzz.sh: unknown argument '$1' (see --help)" >&2; exit 2 ;;
esac
cd "$(dirname "$0")/.."
tools/setup-deps.sh fuzz
BUILD_DIR="${BUILD_DIR:-build-fuzz}"
JOBS="${JOBS:-$(nproc)}"
CC=clang CXX=clang++ cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTONVALE_FUZZ=ON -DTONVALE_SANITIZE=ON -DTONVALE_BUILD_BENCH=OFF -DTONVALE_BUILD_PLUGIN=OFF \
    -DTONVALE_FUZZ_RUNS="${FUZZ_RUNS:-4000}"
cmake --build "$BUILD_DIR" --target fuzz_state fuzz_preset -j "$JOBS"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
ctest --test-dir "$BUILD_DIR" -L fuzz --output-on-failure
