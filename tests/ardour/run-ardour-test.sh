#!/bin/sh
# The built VST3 bundle in a real host: Ardour 7's headless Lua interpreter
# with its Dummy audio backend (no display, no audio hardware).
#   run-ardour-test.sh <TonvaleQR5172.vst3> <session_steps.lua> <export.preset>
#
# Hermetic: HOME and the XDG folders are private, and Ardour finds only a copy
# of the given bundle. Ardour's own scanner indexes the bundle first (a
# session lists only scanned plug-ins); then, for a stereo and a mono track,
# each step of session_steps.lua runs in a fresh process, bounded in time.
# A step passes when it printed its STEP-DONE line and no failed CHECK line.
# Ardour 7.3's export corrupts its own heap now and then, with no plug-in on
# the track as well: it then aborts or crashes in its export code, in the
# checks that follow or while it tears the session down. A crash after
# STEP-DONE is the host's and is reported, not failed. A crash after the
# export began and before STEP-DONE runs the step once more, unless the
# crashed thread's backtrace (when a core dump and gdb are at hand) shows the
# module; a second crash fails.
set -u

bundle=$1
# Each step runs in a folder of its own (where a crash leaves its core dump).
script=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
preset=$3
ardour_lua=${ARDOUR_LUA:-ardour7-lua}
scanner=${ARDOUR_VST3_SCANNER:-/usr/lib/ardour7/ardour-vst3-scanner}
step_timeout=${ARDOUR_STEP_TIMEOUT:-25}

if ! command -v "$ardour_lua" >/dev/null 2>&1 || [ ! -x "$scanner" ]; then
    echo "FAIL: $ardour_lua or $scanner not found; install Debian's ardour (tools/setup-deps.sh)"
    exit 1
fi
if [ -z "$(find "$bundle/Contents" -name '*.so' 2>/dev/null)" ]; then
    echo "FAIL: no built bundle at $bundle"
    exit 1
fi
# A bundle cross-built for another machine cannot load into this Ardour.
if [ ! -d "$bundle/Contents/$(uname -m)-linux" ]; then
    echo "SKIP: $bundle holds no module for $(uname -m)"
    exit 77
fi

root=$(mktemp -d "${TMPDIR:-/tmp}/tonvale-ardour.XXXXXX") || exit 1
trap 'rm -rf "$root"' EXIT
trap 'exit 1' INT TERM
mkdir -p "$root/home" "$root/config/ardour7/export" "$root/cache" "$root/data" "$root/state" \
         "$root/runtime" "$root/vst3" "$root/vst" "$root/sessions" "$root/exports"
chmod 700 "$root/runtime"
export HOME="$root/home"
export XDG_CONFIG_HOME="$root/config" XDG_CACHE_HOME="$root/cache" XDG_DATA_HOME="$root/data"
export XDG_STATE_HOME="$root/state" XDG_RUNTIME_DIR="$root/runtime"
export VST3_PATH="$root/vst3" LXVST_PATH="$root/vst" VST_PATH="$root/vst"
unset DISPLAY WAYLAND_DISPLAY

cp -R "$bundle" "$root/vst3/" || exit 1
# Ardour takes a cache entry as current only when it is not older than the
# module; the scanner stamps the entry with the module's time in whole
# seconds, so the copy gets a whole-second time.
stamp=$(($(date +%s) - 2))
find "$root/vst3" -exec touch -h -d "@$stamp" {} +
cp "$preset" "$root/config/ardour7/export/" || exit 1
export TONVALE_EXPORT_PRESET
TONVALE_EXPORT_PRESET=$(sed -n 's/.*<ExportPreset id="\([^"]*\)".*/\1/p' "$preset")

failed=0
fail() {
    echo "FAIL: $*"
    failed=1
}

# glibc's words when it finds its heap corrupted.
heap_corruption='(free|malloc|realloc|munmap_chunk|malloc_consolidate)\(\)|double free or corruption|corrupted (size|double-linked)'
ardour_binary=$(sed -n 's/^exec \([^ ]*\).*/\1/p' "$(command -v "$ardour_lua")" 2>/dev/null)
module_file=$(basename "$(find "$bundle/Contents/$(uname -m)-linux" -name '*.so' | head -n 1)")

# A crash taken for the host's own heap corruption: an abort with glibc's
# heap message or a segmentation fault, once the export has begun, and no
# frame of the module on the crashed thread's stack.
#   host_crash <log> <status> <folder the process ran in>
host_crash() {
    grep -q '^CHECK PASS export-preset' "$1" || return 1
    case $2 in
        134) grep -qE "$heap_corruption" "$1" || return 1 ;;
        139) ;;
        *) return 1 ;;
    esac
    core=$(find "$3" -maxdepth 1 -name 'core*' -type f | head -n 1)
    if [ -n "$core" ] && [ -n "$ardour_binary" ] && command -v gdb >/dev/null 2>&1; then
        timeout -k 5 60 gdb -batch -nx -ex bt "$ardour_binary" "$core" 2>/dev/null | grep "^#" | uniq >"$3/backtrace"
        rm -f "$core"
        echo "-- the crashed thread:"
        head -n 12 "$3/backtrace"
        if grep -q "$module_file" "$3/backtrace"; then
            echo "-- the module is on the crashed thread's stack"
            return 1
        fi
    else
        rm -f "$core"
        echo "-- no core dump or gdb for a backtrace"
    fi
    return 0
}

echo "== scan: $scanner"
LD_LIBRARY_PATH=/usr/lib/ardour7${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH} \
    timeout -k 5 20 "$scanner" -f -q "$root/vst3/$(basename "$bundle")"
status=$?
if [ $status -ne 0 ] || [ -z "$(find "$root/cache" -name '*.v3i' 2>/dev/null)" ]; then
    echo "FAIL: the scanner (status $status) left no cache entry for the bundle"
    exit 1
fi

for track in stereo mono; do
    session="$root/sessions/$track"
    exports="$root/exports/$track"
    mkdir -p "$exports"
    for step in make export reopen; do
        for attempt in 1 2; do
            log="$root/$track-$step-$attempt.log"
            ran_in="$root/$track-$step-$attempt"
            mkdir -p "$ran_in"
            started=$(date +%s)
            (cd "$ran_in" && ulimit -c unlimited 2>/dev/null
             TONVALE_STEP=$step TONVALE_TRACK=$track TONVALE_SESSION_FOLDER=$session TONVALE_EXPORT_FOLDER=$exports \
                 exec timeout -k 5 "$step_timeout" "$ardour_lua" "$script") >"$log" 2>&1 </dev/null
            status=$?
            echo "== $track track, $step ($(($(date +%s) - started)) s, exit status $status)"
            grep -E '^(CHECK|STEP-DONE)' "$log"
            grep -q "^STEP-DONE $step\$" "$log" && break
            [ "$attempt" -eq 1 ] && host_crash "$log" $status "$ran_in" || break
            echo "note: Ardour crashed (status $status) after its export began, before the step's checks were done:" \
                 "$(grep -m 1 -E "$heap_corruption" "$log" || echo "no message")"
            echo "note: taken for the host's crash; the step runs once more"
        done
        rm -rf "$ran_in"/core*
        if ! grep -q "^STEP-DONE $step\$" "$log"; then
            if [ $status -eq 124 ] || [ $status -eq 137 ]; then
                fail "$track track, $step: timed out after $step_timeout s before its checks were done"
            else
                fail "$track track, $step: ended (status $status) before its checks were done"
            fi
            echo "-- Ardour's output:"
            tail -n 40 "$log"
        elif [ $status -ne 0 ]; then
            echo "note: Ardour exited with status $status after the step's checks were done" \
                 "(the host's crash, not counted against the module)"
        fi
        if grep -q '^CHECK FAIL' "$log"; then
            fail "$track track, $step: $(grep -c '^CHECK FAIL' "$log") failed checks"
        fi
        # A later step builds on this one.
        grep -q "^STEP-DONE $step\$" "$log" && ! grep -q '^CHECK FAIL' "$log" || break
    done
done

if [ $failed -ne 0 ]; then
    echo "FAILED"
    exit 1
fi
echo "PASSED: one stereo instance on a stereo and on a mono track, exported, saved and restored"
