#!/bin/sh
# Runs the test program in a Wine of its own (a fresh prefix) in which one
# folder has two more names: the drive M: stands for C:\Program
# Files\Steinberg (as a drive that subst gives a folder), and C:\VST Link is a
# symbolic link to C:\Program Files\Steinberg\VstPlugins (as a junction that
# moves a plug-in folder). Both may point to folders the test makes later.
#   run-with-folder-aliases.sh WINE_RUNNER TEST_PROGRAM [ARGS...]
set -eu
unset TONVALE_WINE_SESSION
exec "$1" --session sh -c '
    ln -s "../drive_c/Program Files/Steinberg" "$WINEPREFIX/dosdevices/m:"
    ln -s "Program Files/Steinberg/VstPlugins" "$WINEPREFIX/drive_c/VST Link"
    runner="$1"
    shift
    exec "$runner" "$@"' sh "$@"
