#!/bin/sh
# Runs a test program in a Wine of its own (a fresh prefix) whose user has no
# Documents folder, as on a Windows where it was deleted or is offline. The
# folder is taken from this prefix only: the Wine session of the other tests
# keeps its own.
#   run-without-documents.sh WINE_RUNNER TEST_PROGRAM [ARGS...]
set -eu
unset TONVALE_WINE_SESSION
exec "$1" --session sh -c '
    runner="$1"
    shift
    removed=0
    for user in "$WINEPREFIX"/drive_c/users/*; do
        [ "$(basename "$user")" = Public ] && continue
        if [ -d "$user/Documents" ]; then
            rm -rf "$user/Documents"
            removed=1
        fi
    done
    [ "$removed" = 1 ] || { echo "$0: the prefix had no Documents folder to remove" >&2; exit 1; }
    # A test that skips has not run: the variable did not reach it.
    set +e
    out="$(TONVALE_DOCUMENTS_REMOVED=1 "$runner" "$@" 2>&1)"
    rc=$?
    set -e
    printf "%s\n" "$out"
    [ "$rc" = 0 ] || exit "$rc"
    case "$out" in
        *"[  SKIPPED ]"*|*"0 tests"*) echo "$0: the test did not run" >&2; exit 1 ;;
    esac' run-without-documents.sh "$@"
