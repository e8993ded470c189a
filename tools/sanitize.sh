#!/bin/sh
# The same tests under AddressSanitizer and UndefinedBehaviorSanitizer
# (TSAN=1: ThreadSanitizer instead, for the threaded parameter and state tests).
set -eu
usage() {
    printf '%s\n' \
"usage: tools/sanitize.sh
The Linux build and its tests (tools/test.sh) under AddressSanitizer and
UndefinedBehaviorSanitizer, in build-asan/; with TSAN=1 under ThreadSanitizer
instead, in build-tsan/. The arm64, Windows and no-AVX steps are left out
unless asked for. Needs root or sudo when packages are missing.
Variables:
  TSAN=1          ThreadSanitizer instead
  BUILD_DIR=...   the build folder (default build-asan, or build-tsan)
  BUILD_TYPE=...  its CMake build type (default RelWithDebInfo)
  ARM64=1 WIN64=1 NOAVX=1   run those steps as well (not sanitized)
  JOBS=N, CTEST_ARGS=...    as for tools/test.sh"
}
case "${1:-}" in
    "") ;;
    -h|--help) usage; exit 0 ;;
    *) echo "tools/sanitize.sh: unknown argument '$1' (see --help)" >&2; exit 2 ;;
esac
cd "$(dirname "$0")/.."
if [ "${TSAN:-0}" = 1 ]; then
    export BUILD_DIR="${BUILD_DIR:-build-tsan}" CMAKE_ARGS="-DTONVALE_TSAN=ON -DTONVALE_BUILD_BENCH=OFF"
    export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$(pwd)/tools/tsan.supp"
else
    export BUILD_DIR="${BUILD_DIR:-build-asan}" CMAKE_ARGS="-DTONVALE_SANITIZE=ON -DTONVALE_BUILD_BENCH=OFF"
    export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1" UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
fi
export BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}"
# The arm64, Windows and emulated no-AVX engine tests are not sanitized; tools/test.sh runs them.
export ARM64="${ARM64:-0}" WIN64="${WIN64:-0}" NOAVX="${NOAVX:-0}"
exec tools/test.sh
