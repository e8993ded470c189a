#!/bin/sh
# The renderer's contract: a render through the module, and the exit code of
# each kind of failure. Run by CTest with the tool's path; a cross build's
# tool runs through RENDER_EMULATOR (Wine's runner for Windows).
set -u
usage() {
    printf '%s\n' \
"usage: tools/render/test-render.sh RENDER [VST2_MODULE]
Runs the renderer RENDER (tonvale-render) through each kind of failure and
checks its exit codes; with VST2_MODULE, also that renders through the
2.4-interface module and the VST3 module are identical. CTest runs it (the
test render_command). Exits with the number of failed checks.
Variables:
  RENDER_EMULATOR=...  runs RENDER (a cross build's tools/wine-run.sh)"
}
case "${1:-}" in
    -h|--help) usage; exit 0 ;;
    -*) echo "tools/render/test-render.sh: unknown option '$1' (see --help)" >&2; exit 2 ;;
    "") usage >&2; exit 2 ;;
esac
[ $# -le 2 ] || { echo "tools/render/test-render.sh: at most two arguments (see --help)" >&2; exit 2; }
RENDER="$1"
VST2_MODULE="${2:-}"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fails=0
render() {
    if [ -n "${RENDER_EMULATOR:-}" ]; then "$RENDER_EMULATOR" "$RENDER" "$@"; else "$RENDER" "$@"; fi
}
expect() { # expected-code description command...
    want=$1; what=$2; shift 2
    "$@" >"$dir/log" 2>&1
    got=$?
    if [ "$got" -ne "$want" ]; then
        echo "FAIL: $what: exit $got, expected $want"; cat "$dir/log"; fails=$((fails + 1))
    fi
}
expect 0 "generated signal" render --out "$dir/a.wav" --seconds 0.5 --chorusType Dimension --stereo on --rateSync 1/8 --sync on --tempo 90
[ -s "$dir/a.wav" ] || { echo "FAIL: no output file"; fails=$((fails + 1)); }
expect 0 "WAV input" render --in "$dir/a.wav" --out "$dir/b.wav" --chorusType=2 --mix=0.3
expect 0 "help" render --help
expect 2 "unknown option" render --out "$dir/c.wav" --feedback 1
expect 2 "value out of range" render --out "$dir/c.wav" --depth 1.5
expect 2 "unknown choice" render --out "$dir/c.wav" --rateSync 1/5
expect 2 "no output" render --seconds 1
expect 3 "missing input" render --in "$dir/none.wav" --out "$dir/c.wav"
echo "not a wave file" > "$dir/bad.wav"
expect 3 "unreadable input" render --in "$dir/bad.wav" --out "$dir/c.wav"
expect 4 "missing module" render --plugin "$dir/none.vst3" --out "$dir/c.wav"
mkdir -p "$dir/empty.vst3"
expect 4 "module that does not load" render --plugin "$dir/empty.vst3" --out "$dir/c.wav"
touch "$dir/file"
expect 5 "unwritable output" render --out "$dir/file/c.wav" --seconds 0.1
[ -e "$dir/c.wav" ] && { echo "FAIL: a failed render left an output file"; fails=$((fails + 1)); }
# The defaults --help names are the plug-in's and the host's own: a render that
# names every one equals a render that names none, free and synced (where
# --rateSync and --tempo count).
defaults=$(render --help | tr -d '\r' | awk '/^  --[A-Za-z]/ { option = $1 }
    match($0, /\(default [^,;)]*/) { print option, substr($0, RSTART + 9, RLENGTH - 9) }' |
    grep -v -e '^--seconds ' -e '^--sync ')
[ "$(printf '%s\n' "$defaults" | wc -l)" -ge 11 ] || { echo "FAIL: --help names too few defaults: $defaults"; fails=$((fails + 1)); }
for sync in off on; do
    expect 0 "defaults unnamed, sync $sync" render --out "$dir/plain.wav" --seconds 0.5 --sync $sync
    # shellcheck disable=SC2086 # one word per option and value
    expect 0 "defaults named, sync $sync" render --out "$dir/named.wav" --seconds 0.5 --sync $sync $defaults
    cmp -s "$dir/plain.wav" "$dir/named.wav" || { echo "FAIL: the defaults --help names are not the plug-in's (sync $sync): $defaults"; fails=$((fails + 1)); }
done
# Both modules hold the same processor: renders through either are identical.
if [ -n "$VST2_MODULE" ]; then
    for args in "--chorusType Dimension --stereo on" "--chorusType Tribunal --sync on --rateSync 1/8 --tempo 100" "--chorusType Ensemble --mix 0.3 --depth 0.7"; do
        expect 0 "2.4-interface module: $args" render --plugin "$VST2_MODULE" --out "$dir/v2.wav" --seconds 0.5 $args
        expect 0 "VST3 module: $args" render --out "$dir/v3.wav" --seconds 0.5 $args
        cmp -s "$dir/v2.wav" "$dir/v3.wav" || { echo "FAIL: the two modules rendered differently for $args"; fails=$((fails + 1)); }
    done
fi
exit $fails
