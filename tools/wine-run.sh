#!/bin/sh
# Runs cross-built Windows programs under Wine: the emulator of the MinGW build
# (CMAKE_CROSSCOMPILING_EMULATOR, so CTest lists and runs every test program
# through it) and a way to run one by hand.
#   tools/wine-run.sh PROGRAM.exe [ARGS...]          one program in a Wine of its own
#   tools/wine-run.sh --session COMMAND [ARGS...]    COMMAND (ctest, say), every program
#                                                    it starts through this script
#                                                    sharing one Wine
# Works with or without an X display; programs that open windows need one
# (start the session inside tools/with-display.sh, so that Wine's desktop
# process, started once with the session, has it).
#
# - Each run has a prefix of its own (Wine's C: drive and registry), made with
#   mktemp and removed afterwards; ~/.wine is never read or written.
# - Wine links the prefix's shell folders (Documents, Desktop, Music, ...) to
#   the Unix home. Those links become plain folders inside the prefix, and
#   Wine's processes get a home folder inside the prefix as well, so a program
#   that writes its documents or settings writes them into the run's prefix.
# - One wineserver serves the whole run. It is started persistent, and wineboot
#   starts Wine's background services (services.exe, explorer.exe,
#   winedevice.exe, ...) once, with their output discarded: started by the
#   first test instead, they would inherit its output pipe and keep it open,
#   and CTest would wait for the test's time-out.
# - Every Wine process runs under the C.UTF-8 locale (every Debian has it),
#   whatever the caller's environment sets: Wine maps file names between
#   Windows and Unix through the Unix locale's character set, and without a
#   UTF-8 one (an empty environment has none) it cannot write a name outside
#   ASCII.
#   WINE=...  the Wine loader (default: wine, else /usr/lib/wine/wine64)
set -eu
usage() {
    printf '%s\n' \
"usage: tools/wine-run.sh PROGRAM.exe [ARGS...]
       tools/wine-run.sh --session COMMAND [ARGS...]
Runs a Windows program under Wine in a Wine prefix of its own (made in
\$TMPDIR and removed afterwards; ~/.wine is not used), or COMMAND (ctest, say)
with every program it starts through this script sharing one prefix. Programs
that open windows need an X display: run it under tools/with-display.sh.
Needs wine and wine64 (tools/setup-deps.sh win64).
Variables:
  WINE=...             the Wine loader (default: wine, else
                       /usr/lib/wine/wine64)
  WINEDEBUG=...        Wine's debug channels (default -all)
  WINEDLLOVERRIDES=... more DLL overrides"
}
case "${1:-}" in
    -h|--help) usage; exit 0 ;;
    --session) ;;
    -*) echo "tools/wine-run.sh: unknown option '$1' (see --help)" >&2; exit 2 ;;
esac
export LC_ALL=C.UTF-8 LANG=C.UTF-8

if [ -z "${WINE:-}" ]; then
    if command -v wine >/dev/null 2>&1; then
        WINE=wine
    else
        WINE=/usr/lib/wine/wine64
    fi
fi
export WINEARCH=win64
export WINEDEBUG="${WINEDEBUG:--all}"
# No menu entries or file associations written into the home folder, and no
# offer to install Mono or Gecko.
export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d${WINEDLLOVERRIDES:+;$WINEDLLOVERRIDES}"

# The environment of every Wine process of the session.
useSession() {
    export WINEPREFIX="$1"
    export TONVALE_WINE_SESSION="$1"
    # The X server's cookie stays reachable where it was found through the old home.
    if [ -z "${XAUTHORITY:-}" ] && [ -n "${HOME:-}" ] && [ -r "$HOME/.Xauthority" ]; then
        export XAUTHORITY="$HOME/.Xauthority"
    fi
    export HOME="$1/home"
    export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share" XDG_CACHE_HOME="$HOME/.cache"
}

if [ "${1:-}" = "--session" ]; then
    shift
    [ $# -gt 0 ] || { echo "usage: $0 --session COMMAND [ARGS...]" >&2; exit 2; }
    prefix="$(mktemp -d "${TMPDIR:-/tmp}/tonvale-wine-XXXXXX")"
    stopWine() {
        WINEPREFIX="$prefix" wineserver -k >/dev/null 2>&1 || true
        WINEPREFIX="$prefix" wineserver -w >/dev/null 2>&1 || true
        rm -rf "$prefix"
    }
    trap stopWine EXIT
    trap 'exit 130' INT
    trap 'exit 143' TERM
    mkdir -p "$prefix/home"
    useSession "$prefix"
    wineserver -p >/dev/null 2>&1
    if ! "$WINE" wineboot --init >/dev/null 2>&1; then
        echo "$0: Wine could not set up its prefix" >&2
        exit 1
    fi
    for user in "$prefix"/drive_c/users/*; do
        for link in "$user"/*; do
            if [ -L "$link" ]; then
                rm -f "$link"
                mkdir -p "$link"
            fi
        done
    done
    set +e
    "$@"
    rc=$?
    set -e
    exit $rc
fi

[ $# -gt 0 ] || { echo "usage: $0 PROGRAM.exe [ARGS...] | --session COMMAND [ARGS...]" >&2; exit 2; }
if [ -n "${TONVALE_WINE_SESSION:-}" ] && [ -d "$TONVALE_WINE_SESSION" ]; then
    useSession "$TONVALE_WINE_SESSION"
    exec "$WINE" "$@"
fi
exec "$0" --session "$0" "$@"
