#!/bin/sh
# Runs a command with an X display: the current one if there is one, otherwise
# a private Xvfb server with a small window manager (JUCE windows want the
# window-manager atoms that a bare X server lacks).
if [ -n "${DISPLAY:-}" ]; then
    exec "$@"
fi
exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" sh -c '
    if command -v openbox >/dev/null 2>&1; then
        openbox >/dev/null 2>&1 &
        wm=$!
        sleep 0.5
    fi
    "$@"
    rc=$?
    [ -n "${wm:-}" ] && kill "$wm" 2>/dev/null
    exit $rc' sh "$@"
