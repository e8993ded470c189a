#!/bin/sh
# The whole tree cross-built for 64-bit Windows (Debian's MinGW-w64,
# g++-mingw-w64-x86-64-posix) and its tests run under Wine through CTest, in
# one Wine session with one X server (tools/wine-run.sh, tools/with-display.sh):
# the engine (its model hashes must equal every other platform's), the
# processor, the kit and editor, the hosted tests through both Windows
# modules, their export tables, and the installer on a Wine of its own.
# Tests that cannot mean anything under Wine are left out by name
# (tools/wine-excluded-tests.txt, each with its reason).
#   WIN64_BUILD_DIR=...   another build folder (default build-win64)
#   LINUX_BUILD_DIR=...   the Linux build whose editor screenshot the Windows
#                         editor is compared with (default build; skipped when
#                         it has none)
set -eu
usage() {
    printf '%s\n' \
"usage: tools/test-win64.sh
The whole tree cross-built for 64-bit Windows (MinGW-w64) and its tests run
under Wine (ctest), on a private X server. Tests that mean nothing under Wine
are left out by name (tools/wine-excluded-tests.txt). Needs root or sudo when
packages are missing (tools/setup-deps.sh win64); fetches Debian's source
packages of libpng and libjpeg-turbo (tools/windows-image-libs.sh).
Variables:
  WIN64_BUILD_DIR=...  the build folder (default build-win64)
  LINUX_BUILD_DIR=...  the Linux build whose editor screenshot the Windows
                       editor is compared with (default build)
  CTEST_ARGS=...       more options for the ctest runs
  JOBS=N               parallel compile and test jobs (default: every core)
  TONVALE_CACHE=...    where the image libraries are kept (see
                       tools/windows-image-libs.sh --help)"
}
case "${1:-}" in
    "") ;;
    -h|--help) usage; exit 0 ;;
    *) echo "tools/test-win64.sh: unknown argument '$1' (see --help)" >&2; exit 2 ;;
esac
cd "$(dirname "$0")/.."
tools/setup-deps.sh win64
BUILD_DIR="${WIN64_BUILD_DIR:-build-win64}"
LINUX_DIR="${LINUX_BUILD_DIR:-build}"
JOBS="${JOBS:-$(nproc)}"
# Its last line is the folder; a failure (TONVALE_REQUIRE_NEWEST=1) stops here.
LIBS="$(JOBS="$JOBS" tools/windows-image-libs.sh)"
LIBS="$(printf '%s\n' "$LIBS" | tail -n 1)"
compare=""
if [ -f "$LINUX_DIR/editor-hosted-screenshot.png" ]; then
    compare="-DTONVALE_LINUX_BUILD_DIR=$(cd "$LINUX_DIR" && pwd)"
else
    echo "note: no Linux screenshot in $LINUX_DIR; the Windows editor is not compared with it" >&2
fi
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/toolchains/x86_64-w64-mingw32.cmake" \
    -DTONVALE_BUILD_BENCH=OFF -DTONVALE_WINDOWS_IMAGE_LIBS="$LIBS" $compare
cmake --build "$BUILD_DIR" -j "$JOBS"

excluded="$(sed -n 's/^\([^#[:space:]][^[:space:]]*\).*/\1/p' tools/wine-excluded-tests.txt)"
echo "Left out under Wine (tools/wine-excluded-tests.txt):"
sed -n 's/^\([^#[:space:]][^[:space:]]*\)[[:space:]]*\(.*\)/  \1: \2/p' tools/wine-excluded-tests.txt
# A parameterised test's CTest name goes on after a space with its parameter.
pattern="^($(echo "$excluded" | sed 's/[][\.*^$()+?{}|]/\\&/g' | paste -sd '|'))( |\$)"
# Now and then, with many programs starting at once, a Wine process ends
# within a few milliseconds, before the program prints anything (seen about
# once in a thousand starts at 8 jobs, never alone): a test that fails is run once
# more, and CTest's log shows both runs.
# Every name left out must name a test, so that a renamed test is not left
# out unseen.
tools/with-display.sh tools/wine-run.sh --session sh -c '
    listed="$(ctest --test-dir "$1" -N | sed -n "s/^ *Test *#[0-9]*: //p")"
    for name in $2; do
        printf "%s\n" "$listed" | awk -v n="$name" "\$0 == n || index(\$0, n \" \") == 1 { found = 1 } END { exit !found }" || {
            echo "error: tools/wine-excluded-tests.txt names $name, which is no test" >&2
            exit 1
        }
    done
    exec ctest --test-dir "$1" --output-on-failure -j "$3" -E "$4" -LE "installer|own_wine" --repeat until-pass:2 $5' \
    sh "$BUILD_DIR" "$excluded" "$JOBS" "$pattern" "${CTEST_ARGS:-}"
# The installer's tests, and the editor's without a Documents folder (labels
# installer and own_wine), each start a Wine of their own (a fresh Windows), one
# after the other once the session above has ended: a second Wine that starts
# its desktop process ends the one of a Wine already running, whose every
# later window then waits some 20 s for a desktop.
tools/with-display.sh ctest --test-dir "$BUILD_DIR" --output-on-failure -j 1 -L "installer|own_wine" ${CTEST_ARGS:-}
