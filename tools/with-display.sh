#!/bin/sh
# Runs a command on an X server of its own (Xvfb, with openbox: JUCE windows
# want the window-manager atoms that a bare X server lacks), never on the
# caller's display: the tests open windows, move the pointer and press its
# buttons (XTEST), which on a person's display would be the person's own.
# Commands started under it that call it again (CTest's display tests inside
# tools/test.sh) share its server.
set -eu
usage() {
    printf '%s\n' \
"usage: tools/with-display.sh COMMAND [ARGS...]
Runs COMMAND on a private X server (Xvfb 1280x1024, openbox), started for it
and stopped after it; the caller's \$DISPLAY and \$XAUTHORITY are not used,
and \$WAYLAND_DISPLAY and \$DBUS_SESSION_BUS_ADDRESS are unset.
Needs xvfb, xauth and openbox (tools/setup-deps.sh test).
Variables:
  TONVALE_USE_MY_DISPLAY=1   run COMMAND on \$DISPLAY instead, to watch it
                             (the tests then move that display's pointer and
                             press its buttons and keys)
  TONVALE_PRIVATE_DISPLAY    set by this script for COMMAND: the display it
                             started, which nested calls share"
}
case "${1:-}" in
    -h|--help) usage; exit 0 ;;
    -*) echo "tools/with-display.sh: unknown option '$1' (see --help)" >&2; exit 2 ;;
    "") usage >&2; exit 2 ;;
esac

if [ "${TONVALE_USE_MY_DISPLAY:-0}" = 1 ]; then
    [ -n "${DISPLAY:-}" ] || { echo "tools/with-display.sh: TONVALE_USE_MY_DISPLAY=1 but DISPLAY is not set" >&2; exit 2; }
    exec "$@"
fi
# Nor through the desktop's Wayland display or session bus, where a program
# the tests start (an opener, a viewer) would show its window.
unset WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS
if [ -n "${TONVALE_PRIVATE_DISPLAY:-}" ] && [ "${DISPLAY:-}" = "$TONVALE_PRIVATE_DISPLAY" ]; then
    exec "$@"
fi
for tool in Xvfb xauth openbox; do
    command -v "$tool" >/dev/null 2>&1 || {
        echo "tools/with-display.sh: $tool is not installed (tools/setup-deps.sh test installs it)" >&2
        exit 1
    }
done

dir="$(mktemp -d "${TMPDIR:-/tmp}/tonvale-display-XXXXXX")"
server=""
wm=""
stop() {
    [ -z "$wm" ] || kill "$wm" 2>/dev/null || true
    [ -z "$server" ] || kill "$server" 2>/dev/null || true
    [ -z "$wm" ] || wait "$wm" 2>/dev/null || true
    [ -z "$server" ] || wait "$server" 2>/dev/null || true
    rm -rf "$dir"
}
trap stop EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# The server takes the cookie from its authority file whatever display the
# entry names; the clients find it under the number the server chose.
cookie="$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')"
: >"$dir/auth"
xauth -q -f "$dir/auth" add :0 MIT-MAGIC-COOKIE-1 "$cookie"
mkfifo "$dir/ready"
Xvfb -displayfd 3 -auth "$dir/auth" -nolisten tcp -screen 0 1280x1024x24 \
    3>"$dir/ready" >"$dir/server.log" 2>&1 &
server=$!
number=""
read -r number <"$dir/ready" || true
if [ -z "$number" ]; then
    echo "tools/with-display.sh: Xvfb did not start:" >&2
    cat "$dir/server.log" >&2
    exit 1
fi
xauth -q -f "$dir/auth" add ":$number" MIT-MAGIC-COOKIE-1 "$cookie"
export DISPLAY=":$number" XAUTHORITY="$dir/auth" TONVALE_PRIVATE_DISPLAY=":$number"
openbox >/dev/null 2>&1 &
wm=$!
sleep 0.5

set +e
"$@"
rc=$?
set -e
exit $rc
