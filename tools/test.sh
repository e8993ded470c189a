#!/bin/sh
# Builds everything and runs the whole test suite through CTest.
#   tools/test.sh            release build in build/
#   BUILD_DIR=... CMAKE_ARGS=... tools/test.sh   another build
#   ARM64=0 / WIN64=0 tools/test.sh              without the arm64 / Windows step
set -eu
cd "$(dirname "$0")/.."
tools/setup-deps.sh
BUILD_DIR="${BUILD_DIR:-build}"
JOBS="${JOBS:-$(nproc)}"
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-Release}" ${CMAKE_ARGS:-}
cmake --build "$BUILD_DIR" -j "$JOBS"
# One X server for the whole run; tests that need none ignore it.
tools/with-display.sh ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$JOBS" ${CTEST_ARGS:-}
# The engine tests again on an emulated x86-64 without AVX (NOAVX=0 skips).
if [ "${NOAVX:-1}" != 0 ] && [ "$(uname -m)" = x86_64 ]; then
    BUILD_DIR="$BUILD_DIR" tools/test-baseline-x86.sh
fi
# The engine tests again, built for arm64 and run under qemu (ARM64=0 skips),
# and built for 64-bit Windows and run under Wine (WIN64=0 skips).
if [ "${ARM64:-1}" != 0 ]; then
    tools/test-arm64.sh
fi
if [ "${WIN64:-1}" != 0 ]; then
    tools/test-win64.sh
fi
