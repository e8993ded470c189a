#!/bin/sh
# The engine's test program (from a finished x86-64 build) run again on an
# emulated x86-64 without AVX (qemu-user-static's Nehalem model), where any
# AVX instruction stops the program: the baseline build of the render loops,
# and everything else in the engine, runs on every x86-64, and the engine
# picks the baseline there and renders the recorded hashes with it. The two
# longest model-property suites are left out (they add no path the rest do not
# run). The tests are split into one shard a core (GoogleTest's sharding), each
# its own emulated process.
#   BUILD_DIR=...  the build folder (default build)
set -eu
usage() {
    printf '%s\n' \
"usage: tools/test-baseline-x86.sh
Runs the engine's test program of a finished x86-64 build
(BUILD_DIR/tests/engine/tests_engine) again on qemu's emulated x86-64 without
AVX, one shard a job. Needs root or sudo when qemu-user-static is missing
(tools/setup-deps.sh noavx).
Variables:
  BUILD_DIR=...  the build folder (default build)
  JOBS=N         emulated processes (default: every core)"
}
case "${1:-}" in
    "") ;;
    -h|--help) usage; exit 0 ;;
    *) echo "tools/test-baseline-x86.sh: unknown argument '$1' (see --help)" >&2; exit 2 ;;
esac
cd "$(dirname "$0")/.."
tools/setup-deps.sh noavx
BUILD_DIR="${BUILD_DIR:-build}"
JOBS="${JOBS:-$(nproc)}"
PROGRAM="$BUILD_DIR/tests/engine/tests_engine"
[ -x "$PROGRAM" ] || { echo "no $PROGRAM: build first" >&2; exit 1; }
LOGS="$(mktemp -d)"
trap 'rm -rf "$LOGS"' EXIT
pids=""
shard=0
while [ "$shard" -lt "$JOBS" ]; do
    GTEST_TOTAL_SHARDS="$JOBS" GTEST_SHARD_INDEX="$shard" \
        qemu-x86_64-static -cpu Nehalem "$PROGRAM" --gtest_filter='-DimensionModel.*:EnsembleModel.*' \
        >"$LOGS/$shard" 2>&1 &
    pids="$pids $!"
    shard=$((shard + 1))
done
failed=0
for pid in $pids; do
    wait "$pid" || failed=1
done
if [ "$failed" != 0 ]; then
    cat "$LOGS"/*
    exit 1
fi
cat "$LOGS"/* | grep -E '^\[  (PASSED|FAILED)  \]|^\[==========\]'
# The proof holds only if the emulated processor really has no AVX.
cat "$LOGS"/* | grep -q "this processor runs only the baseline" || {
    echo "the emulated processor offered AVX: nothing was proven" >&2
    exit 1
}
