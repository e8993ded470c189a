#!/bin/sh
# Builds everything and runs the whole test suite through CTest.
#   tools/test.sh            release build in build/
#   BUILD_DIR=... CMAKE_ARGS=... tools/test.sh   another build
#   NOAVX=0 / ARM64=0 / WIN64=0 tools/test.sh    without the no-AVX / arm64 / Windows step
# Each step prints how long it took.
set -eu
cd "$(dirname "$0")/.."
. tools/step-time.sh
tools/setup-deps.sh
BUILD_DIR="${BUILD_DIR:-build}"
JOBS="${JOBS:-$(nproc)}"
timed "Linux build" sh -c 'cmake -S . -B "$1" -G Ninja -DCMAKE_BUILD_TYPE="$2" $3 && cmake --build "$1" -j "$4"' \
    sh "$BUILD_DIR" "${BUILD_TYPE:-Release}" "${CMAKE_ARGS:-}" "$JOBS"
# One X server for the whole run; tests that need none ignore it.
timed "Linux tests" tools/with-display.sh ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$JOBS" ${CTEST_ARGS:-}
# The engine tests again on an emulated x86-64 without AVX (NOAVX=0 skips).
if [ "${NOAVX:-1}" != 0 ] && [ "$(uname -m)" = x86_64 ]; then
    timed "engine without AVX (qemu)" env BUILD_DIR="$BUILD_DIR" tools/test-baseline-x86.sh
fi
# The engine tests again, built for arm64 and run under qemu (ARM64=0 skips);
# then the whole tree built for 64-bit Windows, its tests run under Wine
# (WIN64=0 skips).
if [ "${ARM64:-1}" != 0 ]; then
    timed "arm64 engine (qemu)" tools/test-arm64.sh
fi
if [ "${WIN64:-1}" != 0 ]; then
    export LINUX_BUILD_DIR="$BUILD_DIR" # whose editor screenshot the Windows one is compared with
    timed "Windows build and tests (Wine)" tools/test-win64.sh
fi
