#!/bin/sh
# Instructions per sample frame (valgrind's callgrind) of every model on every
# path, in the baseline build of the render loops and (where the processor
# runs it) the AVX one, and of juce::dsp::Chorus<float>, at one sample rate:
#   bench/instructions-per-frame.sh [build dir] [rate]
# Exact counts, unaffected by the load of the machine; with a build of other
# code in another folder, the two tables compare the code itself (a build
# without the two builds of the loops counts as "baseline").
set -eu
BUILD_DIR="${1:-build}"
RATE="${2:-48000}"
PROGRAM="$BUILD_DIR/bench/bench_model_instructions"
BLOCKS=100
OUT="$(mktemp -d)"
trap 'rm -rf "$OUT"' EXIT
count() {
    valgrind --tool=callgrind --callgrind-out-file="$OUT/cg" --toggle-collect='*renderMeasuredBlocks*' \
        "$PROGRAM" "$@" >"$OUT/stdout" 2>"$OUT/stderr" || { echo "-"; return; }
    frames=$(sed -n 's/^\([0-9]*\) frames$/\1/p' "$OUT/stdout")
    total=$(sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$OUT/stderr")
    awk "BEGIN { printf \"%.1f\", $total / $frames }"
}
printf '%-10s %-9s %10s %10s\n' model path baseline avx
for model in Ensemble Dimension Tribunal JuceChorus; do
    for path in stereo stereoOn mono; do
        [ "$model" = JuceChorus ] && [ "$path" = stereoOn ] && continue
        if [ "$model" = JuceChorus ]; then
            printf '%-10s %-9s %10s %10s\n' "$model" "$path" "$(count "$model" "$path" "$RATE" "$BLOCKS")" "-"
        elif "$PROGRAM" Ensemble mono "$RATE" 1 baseline >/dev/null 2>&1; then
            printf '%-10s %-9s %10s %10s\n' "$model" "$path" "$(count "$model" "$path" "$RATE" "$BLOCKS" baseline)" \
                "$(count "$model" "$path" "$RATE" "$BLOCKS" avx)"
        else
            printf '%-10s %-9s %10s %10s\n' "$model" "$path" "$(count "$model" "$path" "$RATE" "$BLOCKS")" "-"
        fi
    done
done
