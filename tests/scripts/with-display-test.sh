#!/bin/sh
# tools/with-display.sh keeps off the display of whoever runs the tests. An
# Xvfb of this test's own stands for the person's display, with a cookie of
# its own, and DISPLAY and XAUTHORITY name it as a desktop session's do; a
# watcher on it counts every window made or mapped there and whether its
# pointer moved, while the wrapper runs a client that maps a window and moves
# the pointer (by a warp and through XTEST) — the probe, and the hosted
# editor test that clicks through XTEST. TONVALE_USE_MY_DISPLAY=1 is the
# control: there the same client must be seen.
#   with-display-test.sh SOURCE_DIR PROBE [TESTS_HOSTED]
set -u
SRC="$1"
PROBE="$2"
HOSTED="${3:-}"
WRAPPER="$SRC/tools/with-display.sh"
dir="$(mktemp -d "${TMPDIR:-/tmp}/tonvale-display-test-XXXXXX")"
person=""
watcher=""
cleanup() {
    exec 8>&- 2>/dev/null
    [ -z "$watcher" ] || kill "$watcher" 2>/dev/null
    [ -z "$person" ] || kill "$person" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$dir"
}
trap cleanup EXIT
fails=0
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }

# The person's display.
: >"$dir/person-auth"
xauth -q -f "$dir/person-auth" add :0 MIT-MAGIC-COOKIE-1 "$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')"
mkfifo "$dir/person-ready"
Xvfb -displayfd 3 -auth "$dir/person-auth" -nolisten tcp -screen 0 1024x768x24 3>"$dir/person-ready" >"$dir/person.log" 2>&1 &
person=$!
number=""
read -r number <"$dir/person-ready"
[ -n "$number" ] || { echo "the test's Xvfb did not start"; cat "$dir/person.log"; exit 1; }
cookie="$(xauth -f "$dir/person-auth" list | awk '{ print $3; exit }')"
xauth -q -f "$dir/person-auth" add ":$number" MIT-MAGIC-COOKIE-1 "$cookie"
PERSON=":$number"

# Runs a command as a person in a session on PERSON would, while the watcher
# watches PERSON; leaves the command's output in $dir/log and the watcher's
# verdict ("windows N pointer still|moved") in $dir/seen.
watched() { # environment assignments (one word, may be empty), command...
    extra="$1"; shift
    rm -f "$dir/watch-in" "$dir/watch-ready"
    mkfifo "$dir/watch-in"
    DISPLAY="$PERSON" XAUTHORITY="$dir/person-auth" "$PROBE" watch "$dir/watch-ready" \
        <"$dir/watch-in" >"$dir/seen" 2>&1 &
    watcher=$!
    exec 8>"$dir/watch-in"
    tries=0
    while [ ! -e "$dir/watch-ready" ] && kill -0 "$watcher" 2>/dev/null && [ $tries -lt 200 ]; do
        sleep 0.05
        tries=$((tries + 1))
    done
    [ -e "$dir/watch-ready" ] || { echo "the watcher did not start:"; cat "$dir/seen"; exit 1; }
    env -u TONVALE_USE_MY_DISPLAY -u TONVALE_PRIVATE_DISPLAY DISPLAY="$PERSON" XAUTHORITY="$dir/person-auth" \
        $extra "$@" >"$dir/log" 2>&1 8>&-
    rc=$?
    exec 8>&-
    wait "$watcher"
    watcher=""
    return $rc
}

expect_hidden() { # what, command output must name a display other than PERSON
    what="$1"
    grep -qx "windows 0 pointer still" "$dir/seen" || { fail "$what: seen on the person's display: $(cat "$dir/seen")"; cat "$dir/log"; }
}

# The probe through the wrapper: it acts, on another display.
watched "" "$WRAPPER" "$PROBE" act 37 41 || { fail "the probe under the wrapper failed"; cat "$dir/log"; }
expect_hidden "the probe"
grep -q "^:[0-9]* pointer 38,42 xtest$" "$dir/log" || fail "the probe did not move the pointer through XTEST: $(cat "$dir/log")"
grep -q "^$PERSON " "$dir/log" && fail "the probe ran on the person's display"

# A stale or forged mark of a private display is not the person's display.
watched "TONVALE_PRIVATE_DISPLAY=:9999" "$WRAPPER" "$PROBE" act 37 41 || { fail "the probe with a stale mark failed"; cat "$dir/log"; }
expect_hidden "the probe with TONVALE_PRIVATE_DISPLAY naming another display"

# Nested calls (a test program CTest starts under the wrapper, in a run under
# the wrapper) share one private server.
watched "" "$WRAPPER" sh -c 'echo "outer $DISPLAY"; "$1" sh -c "echo \"inner \$DISPLAY\""; "$1" "$2" act 37 41' \
    sh "$WRAPPER" "$PROBE" || { fail "the nested wrapper failed"; cat "$dir/log"; }
expect_hidden "the nested wrapper"
outer="$(sed -n 's/^outer //p' "$dir/log")"
inner="$(sed -n 's/^inner //p' "$dir/log")"
[ -n "$outer" ] && [ "$outer" = "$inner" ] && [ "$outer" != "$PERSON" ] ||
    fail "nested calls: outer display '$outer', inner '$inner' (the person's is $PERSON)"

# Nor does a program started under it reach the desktop through Wayland or
# the session bus.
watched "WAYLAND_DISPLAY=wayland-0" env DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent \
    "$WRAPPER" sh -c 'echo "wayland=${WAYLAND_DISPLAY:-} bus=${DBUS_SESSION_BUS_ADDRESS:-}"'
grep -qx "wayland= bus=" "$dir/log" || fail "the desktop's Wayland display or session bus reached the command: $(cat "$dir/log")"

# The hosted editor test moves the pointer and clicks through XTEST.
if [ -n "$HOSTED" ]; then
    watched "" "$WRAPPER" "$HOSTED" --gtest_filter=EditorHosted.ScreenFollowsAHostChangeAndAClick ||
        { fail "EditorHosted.ScreenFollowsAHostChangeAndAClick failed under the wrapper"; cat "$dir/log"; }
    grep -q "1 test" "$dir/log" || { fail "EditorHosted.ScreenFollowsAHostChangeAndAClick did not run"; cat "$dir/log"; }
    expect_hidden "EditorHosted.ScreenFollowsAHostChangeAndAClick"
fi

# The control: asked on purpose, the wrapper runs on the person's display,
# and the watcher sees the window and the pointer's move.
watched "TONVALE_USE_MY_DISPLAY=1" "$WRAPPER" "$PROBE" act 37 41 || { fail "the probe on the person's display failed"; cat "$dir/log"; }
grep -q "^windows [1-9][0-9]* pointer moved$" "$dir/seen" || fail "TONVALE_USE_MY_DISPLAY=1: the watcher saw $(cat "$dir/seen")"
grep -q "^$PERSON pointer" "$dir/log" || fail "TONVALE_USE_MY_DISPLAY=1: the probe ran on $(cat "$dir/log")"

[ "$fails" -eq 0 ] && echo "the person's display saw nothing"
[ "$fails" -eq 0 ]
