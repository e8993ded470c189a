#!/bin/sh
# The engine and its test program cross-built for 64-bit Windows (Debian's
# MinGW-w64, g++-mingw-w64-x86-64-posix) and run under Wine through CTest, all
# test programs in one Wine session (tools/wine-run.sh). Among them, the model
# hashes that must equal the table of every other platform.
#   WIN64_BUILD_DIR=...  another build folder (default build-win64)
set -eu
cd "$(dirname "$0")/.."
tools/setup-deps.sh
BUILD_DIR="${WIN64_BUILD_DIR:-build-win64}"
JOBS="${JOBS:-$(nproc)}"
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/toolchains/x86_64-w64-mingw32.cmake" -DTONVALE_ENGINE_ONLY=ON
cmake --build "$BUILD_DIR" -j "$JOBS" --target tests_engine
tools/wine-run.sh --session ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$JOBS"
