#!/bin/sh
# The engine's test program (from a finished x86-64 build) run again on an
# emulated x86-64 without AVX (qemu-user-static's Nehalem model), where any
# AVX instruction stops the program: the baseline build of the render loops,
# and everything else in the engine, runs on every x86-64, and the engine
# picks the baseline there and renders the recorded hashes with it. The two
# longest model-property suites are left out (they add no path the rest do not
# run).
#   BUILD_DIR=...  the build folder (default build)
set -eu
cd "$(dirname "$0")/.."
BUILD_DIR="${BUILD_DIR:-build}"
PROGRAM="$BUILD_DIR/tests/engine/tests_engine"
[ -x "$PROGRAM" ] || { echo "no $PROGRAM: build first" >&2; exit 1; }
LOG="$(mktemp)"
trap 'rm -f "$LOG"' EXIT
qemu-x86_64-static -cpu Nehalem "$PROGRAM" --gtest_filter='-DimensionModel.*:EnsembleModel.*' >"$LOG" 2>&1 || {
    cat "$LOG"
    exit 1
}
grep -E '^\[  (PASSED|FAILED)  \]|^\[==========\]' "$LOG"
# The proof holds only if the emulated processor really has no AVX.
grep -q "this processor runs only the baseline" "$LOG" || {
    echo "the emulated processor offered AVX: nothing was proven" >&2
    exit 1
}
