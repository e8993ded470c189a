#!/bin/sh
# Instructions per sample frame (valgrind's callgrind) of every model on every
# path, in the baseline build of the render loops and (where the processor
# runs it) the AVX one, and of juce::dsp::Chorus<float>, at one sample rate:
#   bench/instructions-per-frame.sh [build dir] [rate]
# Exact counts, unaffected by the load of the machine; with a build of other
# code in another folder, the two tables compare the code itself (a build
# without the two builds of the loops counts as "baseline").
set -eu
usage() {
    printf '%s\n' \
"usage: bench/instructions-per-frame.sh [BUILD_DIR] [RATE]
Counts the instructions per sample frame (valgrind's callgrind) of every model
on every path, baseline and AVX render loops, and of juce::dsp::Chorus<float>,
at RATE Hz (default 48000), with BUILD_DIR/bench/bench_model_instructions
(BUILD_DIR default build, a build with the benchmarks: tools/test.sh).
A '-' in the table is a path that does not exist (no AVX build of the loops,
or none for juce::dsp::Chorus); a count that could not be made reads
'failed', its reason goes to stderr, and the script exits 1. Needs valgrind
(Debian's valgrind).
Reads no variables."
}
case "${1:-}" in
    -h|--help) usage; exit 0 ;;
    -*) echo "bench/instructions-per-frame.sh: unknown option '$1' (see --help)" >&2; exit 2 ;;
esac
[ $# -le 2 ] || { echo "bench/instructions-per-frame.sh: at most two arguments (see --help)" >&2; exit 2; }
BUILD_DIR="${1:-build}"
RATE="${2:-48000}"
case "$RATE" in
    ""|*[!0-9]*) echo "bench/instructions-per-frame.sh: the rate must be a whole number of Hz, not '$RATE'" >&2; exit 2 ;;
esac
PROGRAM="$BUILD_DIR/bench/bench_model_instructions"
BLOCKS=100
command -v valgrind >/dev/null 2>&1 || {
    echo "bench/instructions-per-frame.sh: valgrind is not installed (apt-get install valgrind)" >&2
    exit 1
}
[ -x "$PROGRAM" ] || {
    echo "bench/instructions-per-frame.sh: no $PROGRAM: build the benchmarks first (cmake --build $BUILD_DIR --target bench_model_instructions)" >&2
    exit 1
}
OUT="$(mktemp -d)"
trap 'rm -rf "$OUT"' EXIT
# A count that cannot be made reads "failed", not "-" (a path that does not
# exist), and makes the script fail once the table is out.
count() {
    if ! valgrind --tool=callgrind --callgrind-out-file="$OUT/cg" --toggle-collect='*renderMeasuredBlocks*' \
        "$PROGRAM" "$@" >"$OUT/stdout" 2>"$OUT/stderr"; then
        echo "bench/instructions-per-frame.sh: $PROGRAM $* failed under valgrind:" >&2
        grep -E "unhandled instruction|Illegal opcode|signal|Error" "$OUT/stderr" | head -n 5 >&2
        : >"$OUT/failed"
        echo failed
        return 0
    fi
    frames=$(sed -n 's/^\([0-9]*\) frames$/\1/p' "$OUT/stdout")
    total=$(sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$OUT/stderr")
    if [ -z "$frames" ] || [ -z "$total" ] || [ "$frames" = 0 ]; then
        echo "bench/instructions-per-frame.sh: no frame or instruction count from $PROGRAM $*" >&2
        : >"$OUT/failed"
        echo failed
        return 0
    fi
    awk "BEGIN { printf \"%.1f\", $total / $frames }"
}
avx=0
"$PROGRAM" Ensemble mono "$RATE" 1 baseline >/dev/null 2>&1 && avx=1
printf '%-10s %-9s %10s %10s\n' model path baseline avx
for model in Ensemble Dimension Tribunal JuceChorus; do
    for path in stereo stereoOn mono; do
        [ "$model" = JuceChorus ] && [ "$path" = stereoOn ] && continue
        if [ "$model" != JuceChorus ] && [ "$avx" = 1 ]; then
            base=$(count "$model" "$path" "$RATE" "$BLOCKS" baseline)
            fast=$(count "$model" "$path" "$RATE" "$BLOCKS" avx)
        else
            base=$(count "$model" "$path" "$RATE" "$BLOCKS")
            fast="-"
        fi
        printf '%-10s %-9s %10s %10s\n' "$model" "$path" "$base" "$fast"
    done
done
if [ -e "$OUT/failed" ]; then
    echo "bench/instructions-per-frame.sh: some counts failed (above)" >&2
    exit 1
fi
