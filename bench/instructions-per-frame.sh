#!/bin/sh
# Instructions per sample frame (valgrind's callgrind) of every model on every
# path and of juce::dsp::Chorus<float>, at one sample rate:
#   bench/instructions-per-frame.sh [build dir] [rate]
# Exact counts, unaffected by the load of the machine; with a build of other
# code in another folder, the two tables compare the code itself.
set -eu
BUILD_DIR="${1:-build}"
RATE="${2:-48000}"
PROGRAM="$BUILD_DIR/bench/bench_model_instructions"
BLOCKS=100
OUT="$(mktemp -d)"
trap 'rm -rf "$OUT"' EXIT
printf '%-10s %-9s %s\n' model path instructions/frame
for model in Ensemble Dimension Tribunal JuceChorus; do
    for path in stereo stereoOn mono; do
        [ "$model" = JuceChorus ] && [ "$path" = stereoOn ] && continue
        valgrind --tool=callgrind --callgrind-out-file="$OUT/cg" --toggle-collect='*renderMeasuredBlocks*' \
            "$PROGRAM" "$model" "$path" "$RATE" "$BLOCKS" >"$OUT/stdout" 2>"$OUT/stderr"
        frames=$(sed -n 's/^\([0-9]*\) frames$/\1/p' "$OUT/stdout")
        total=$(sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$OUT/stderr")
        printf '%-10s %-9s %s\n' "$model" "$path" "$(awk "BEGIN { printf \"%.1f\", $total / $frames }")"
    done
done
