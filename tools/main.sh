#!/bin/sh
# The main job: builds the plug-in (Release, in build/), installs the VST3
# bundle and the 2.4-interface module where Linux hosts look for them
# (~/.vst3, ~/.vst), installs the factory presets and the manual under
# /opt/Morvel, and renders a short demo of each chorus type through the
# installed bundle into out/demo/. Installs only the Debian packages the job
# needs (tools/setup-deps.sh main), not the test suite's.
set -eu
usage() {
    printf '%s\n' \
"usage: tools/main.sh
Builds, installs and renders the Linux plug-in:
  ~/.vst3/TonvaleQR5172.vst3, ~/.vst/TonvaleQR5172.so   the two modules
  /opt/Morvel/...                                       factory presets, manual
  out/demo/*.wav                                        demo renders
Needs root or sudo: apt-get installs what is missing (tools/setup-deps.sh main)
and /opt/Morvel is written as root.
Variables:
  BUILD_DIR=...  the build folder (default build; a new one is configured
                 without the tests and benchmarks, an existing one as it is)
  DEMO_DIR=...   the demo folder (default out/demo)
  JOBS=N         parallel compile jobs (default: every core)"
}
case "${1:-}" in
    "") ;;
    -h|--help) usage; exit 0 ;;
    *) echo "tools/main.sh: unknown argument '$1' (see --help)" >&2; exit 2 ;;
esac
cd "$(dirname "$0")/.."
tools/setup-deps.sh main

BUILD_DIR="${BUILD_DIR:-build}"
DEMO_DIR="${DEMO_DIR:-out/demo}"
JOBS="${JOBS:-$(nproc)}"

# A build folder of the tests (tools/test.sh) keeps them; a new one is made
# without them, whose packages this job does not install.
options=""
[ -f "$BUILD_DIR/CMakeCache.txt" ] || options="-DTONVALE_BUILD_TESTS=OFF -DTONVALE_BUILD_BENCH=OFF"
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release $options
cmake --build "$BUILD_DIR" --target TonvaleQR5172_VST3 TonvaleQR5172_VST tonvale-render manual -j "$JOBS"

BUNDLE="$BUILD_DIR/TonvaleQR5172_artefacts/Release/VST3/TonvaleQR5172.vst3"
INSTALLED="$HOME/.vst3/TonvaleQR5172.vst3"
mkdir -p "$HOME/.vst3"
rm -rf "$INSTALLED.new"
cp -R "$BUNDLE" "$INSTALLED.new"
rm -rf "$INSTALLED"
mv "$INSTALLED.new" "$INSTALLED"
echo "Installed $INSTALLED"

# The 2.4-interface module (built with FST) goes where Linux hosts look for it.
VST2_MODULE="$BUILD_DIR/TonvaleQR5172_artefacts/Release/VST/TonvaleQR5172.so"
VST2_INSTALLED="$HOME/.vst/TonvaleQR5172.so"
mkdir -p "$HOME/.vst"
cp "$VST2_MODULE" "$VST2_INSTALLED.new"
mv "$VST2_INSTALLED.new" "$VST2_INSTALLED"
echo "Installed $VST2_INSTALLED"

if [ -f tools/install-factory.sh ]; then
    BUILD_DIR="$BUILD_DIR" sh tools/install-factory.sh || echo "warning: the factory presets and the manual were not installed" >&2
fi

mkdir -p "$DEMO_DIR"
RENDER="$BUILD_DIR/bin/tonvale-render"
"$RENDER" --plugin "$INSTALLED" --out "$DEMO_DIR/dry.wav" --onBypass off
for type in Ensemble Dimension Tribunal; do
    name=$(echo "$type" | tr 'A-Z' 'a-z')
    "$RENDER" --plugin "$INSTALLED" --out "$DEMO_DIR/$name.wav" \
        --chorusType "$type" --stereo on --rate 0.25 --depth 0.5 --mix 0.5
    "$RENDER" --plugin "$INSTALLED" --out "$DEMO_DIR/$name-synced.wav" \
        --chorusType "$type" --stereo on --sync on --rateSync 1/4 --tempo 96 --depth 0.35
done
# The same Dimension demo through the 2.4-interface module.
"$RENDER" --plugin "$VST2_INSTALLED" --out "$DEMO_DIR/dimension-2.4-interface.wav" \
    --chorusType Dimension --stereo on --rate 0.25 --depth 0.5 --mix 0.5
echo "Demo renders in $DEMO_DIR/"
