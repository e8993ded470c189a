#!/bin/sh
# Runs the installer's steps in order, each a process of its own, in one Wine
# of their own (a fresh prefix), apart from the Wine session of other tests.
#   run-installer-steps.sh WINE_RUNNER TEST_PROGRAM
set -eu
unset TONVALE_WINE_SESSION
exec "$1" --session sh -c '
    for step in SilentInstallPlacesEveryFileWhereItIsLookedFor TheFirstEditorOpeningCopiesTheFactoryPresets \
                UninstallRemovesWhatWasInstalledAndLeavesThePersonsFiles; do
        "$0" "$1" --gtest_filter=InstallerSteps.$step || exit 1
    done' "$1" "$2"
