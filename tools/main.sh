#!/bin/sh
# The main job: builds the plug-in (Release, in build/), installs the VST3
# bundle where Linux hosts look for it (~/.vst3), installs the factory presets
# and the manual when that step exists, and renders a short demo of each chorus
# type through the installed bundle into out/demo/.
#   BUILD_DIR=...  another build folder      DEMO_DIR=...  another demo folder
set -eu
cd "$(dirname "$0")/.."
tools/setup-deps.sh

BUILD_DIR="${BUILD_DIR:-build}"
DEMO_DIR="${DEMO_DIR:-out/demo}"
JOBS="${JOBS:-$(nproc)}"

cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$BUILD_DIR" --target TonvaleQR5172_VST3 tonvale-render -j "$JOBS"

BUNDLE="$BUILD_DIR/TonvaleQR5172_artefacts/Release/VST3/TonvaleQR5172.vst3"
INSTALLED="$HOME/.vst3/TonvaleQR5172.vst3"
mkdir -p "$HOME/.vst3"
rm -rf "$INSTALLED.new"
cp -R "$BUNDLE" "$INSTALLED.new"
rm -rf "$INSTALLED"
mv "$INSTALLED.new" "$INSTALLED"
echo "Installed $INSTALLED"

if [ -f tools/install-factory.sh ]; then
    sh tools/install-factory.sh || echo "warning: the factory presets and the manual were not installed" >&2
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
echo "Demo renders in $DEMO_DIR/"
