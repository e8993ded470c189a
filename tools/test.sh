#!/bin/sh
# Builds everything and runs the whole test suite through CTest: the Linux
# build and its tests, then the engine on an emulated x86-64 without AVX, the
# engine cross-built for arm64, and the whole tree cross-built for 64-bit
# Windows with its tests under Wine. Each step prints how long it took.
set -eu
usage() {
    printf '%s\n' \
"usage: tools/test.sh
Builds everything and runs every test (CTest). Needs root or sudo: apt-get
installs the packages of the steps that run (tools/setup-deps.sh test noavx
arm64 win64), and the Windows step fetches Debian's source packages of libpng
and libjpeg-turbo into ~/.cache/tonvale.
Variables:
  BUILD_DIR=...    the Linux build folder (default build)
  BUILD_TYPE=...   its CMake build type (default Release)
  CMAKE_ARGS=...   more options for its configure (-DNAME=VALUE ...)
  CTEST_ARGS=...   more options for every ctest run (-R NAME, -L LABEL, ...)
  JOBS=N           parallel compile and test jobs (default: every core)
  NOAVX=0          skip the engine tests on an emulated x86-64 without AVX
  ARM64=0          skip the arm64 step (ARM64_BUILD_DIR, default build-arm64)
  WIN64=0          skip the Windows step (WIN64_BUILD_DIR, default build-win64)
  TONVALE_USE_MY_DISPLAY=1   show the tests' windows on \$DISPLAY instead of
                   a private X server (they move its pointer and press keys)"
}
case "${1:-}" in
    "") ;;
    -h|--help) usage; exit 0 ;;
    *) echo "tools/test.sh: unknown argument '$1' (see --help)" >&2; exit 2 ;;
esac
cd "$(dirname "$0")/.."
. tools/step-time.sh
jobs="test"
[ "${NOAVX:-1}" = 0 ] || [ "$(uname -m)" != x86_64 ] || jobs="$jobs noavx"
[ "${ARM64:-1}" = 0 ] || jobs="$jobs arm64"
[ "${WIN64:-1}" = 0 ] || jobs="$jobs win64"
tools/setup-deps.sh $jobs
BUILD_DIR="${BUILD_DIR:-build}"
JOBS="${JOBS:-$(nproc)}"
timed "Linux build" sh -c 'cmake -S . -B "$1" -G Ninja -DCMAKE_BUILD_TYPE="$2" -DTONVALE_BUILD_TESTS=ON -DTONVALE_BUILD_BENCH=ON $3 && cmake --build "$1" -j "$4"' \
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
