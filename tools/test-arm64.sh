#!/bin/sh
# The engine and its test program cross-built for arm64 (Debian's
# g++-aarch64-linux-gnu) and run under qemu-user-static through CTest. Among
# them, the model hashes that must equal the x86-64 table.
#   ARM64_BUILD_DIR=...  another build folder (default build-arm64)
set -eu
usage() {
    printf '%s\n' \
"usage: tools/test-arm64.sh
The engine and its tests cross-built for arm64 and run under qemu-user-static
(ctest). Needs root or sudo when packages are missing (tools/setup-deps.sh
arm64).
Variables:
  ARM64_BUILD_DIR=...  the build folder (default build-arm64)
  JOBS=N               parallel compile and test jobs (default: every core)"
}
case "${1:-}" in
    "") ;;
    -h|--help) usage; exit 0 ;;
    *) echo "tools/test-arm64.sh: unknown argument '$1' (see --help)" >&2; exit 2 ;;
esac
cd "$(dirname "$0")/.."
tools/setup-deps.sh arm64
BUILD_DIR="${ARM64_BUILD_DIR:-build-arm64}"
JOBS="${JOBS:-$(nproc)}"
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/toolchains/aarch64-linux-gnu.cmake" -DTONVALE_ENGINE_ONLY=ON
cmake --build "$BUILD_DIR" -j "$JOBS" --target tests_engine
ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$JOBS"
