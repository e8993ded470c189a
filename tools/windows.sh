#!/bin/sh
# Builds the Windows product on this Debian machine (MinGW-w64 cross build,
# Release, in build-windows/) and puts it into out/windows/:
#   TonvaleQR5172-1.1.0-Setup.exe                 the installer (NSIS)
#   TonvaleQR5172.vst3/Contents/x86_64-win/...    the VST3 bundle
#   TonvaleQR5172.dll                             the VST 2.4 module
#   TonvaleQR5172 Image Libraries.txt             the Debian revisions of libpng
#                                                 and libjpeg-turbo in the modules
# The build sets the user manual with a picture that the Windows editor draws
# under Wine, as the tests do.
#   BUILD_DIR=...  another build folder      OUT_DIR=...  another output folder
set -eu
usage() {
    printf '%s\n' \
"usage: tools/windows.sh
Builds the Windows product (MinGW-w64 cross build, Release) and puts into
out/windows/ the installer TonvaleQR5172-1.1.0-Setup.exe, the VST3 bundle,
TonvaleQR5172.dll and \"TonvaleQR5172 Image Libraries.txt\". Needs root or sudo
when packages are missing (tools/setup-deps.sh windows); fetches Debian's
source packages of libpng and libjpeg-turbo (tools/windows-image-libs.sh).
Variables:
  BUILD_DIR=...      the build folder (default build-windows)
  OUT_DIR=...        the output folder (default out/windows)
  JOBS=N             parallel compile jobs (default: every core)
  TONVALE_CACHE=...  where the image libraries are kept"
}
case "${1:-}" in
    "") ;;
    -h|--help) usage; exit 0 ;;
    *) echo "tools/windows.sh: unknown argument '$1' (see --help)" >&2; exit 2 ;;
esac
cd "$(dirname "$0")/.."
tools/setup-deps.sh windows
BUILD_DIR="${BUILD_DIR:-build-windows}"
OUT_DIR="${OUT_DIR:-out/windows}"
JOBS="${JOBS:-$(nproc)}"
# Its last line is the folder; a failure (TONVALE_REQUIRE_NEWEST=1) stops here.
LIBS="$(JOBS="$JOBS" tools/windows-image-libs.sh)"
LIBS="$(printf '%s\n' "$LIBS" | tail -n 1)"
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/toolchains/x86_64-w64-mingw32.cmake" \
    -DTONVALE_BUILD_BENCH=OFF -DTONVALE_BUILD_TESTS=OFF -DTONVALE_WINDOWS_IMAGE_LIBS="$LIBS"
cmake --build "$BUILD_DIR" -j "$JOBS" --target TonvaleQR5172_VST3 TonvaleQR5172_VST installer

ARTEFACTS="$BUILD_DIR/TonvaleQR5172_artefacts/Release"
mkdir -p "$OUT_DIR"
rm -rf "$OUT_DIR/TonvaleQR5172.vst3.new"
cp -R "$ARTEFACTS/VST3/TonvaleQR5172.vst3" "$OUT_DIR/TonvaleQR5172.vst3.new"
rm -rf "$OUT_DIR/TonvaleQR5172.vst3"
mv "$OUT_DIR/TonvaleQR5172.vst3.new" "$OUT_DIR/TonvaleQR5172.vst3"
for f in "$ARTEFACTS/VST/TonvaleQR5172.dll" "$BUILD_DIR/TonvaleQR5172-1.1.0-Setup.exe" \
         "$BUILD_DIR/TonvaleQR5172 Image Libraries.txt"; do
    cp "$f" "$OUT_DIR/$(basename "$f").new"
    mv "$OUT_DIR/$(basename "$f").new" "$OUT_DIR/$(basename "$f")"
done
echo "Windows modules and installer in $OUT_DIR/:"
ls -l "$OUT_DIR"
