#!/bin/sh
# Installs the factory presets and the user manual where the plug-in's editor
# looks for them:
#   <common>/Default Presets/TonvaleQR5172/Ver.1.0.0/...   factory set
#   <common>/Default Presets/TonvaleQR5172/All/...         full set
#   <common>/User Manuals/TonvaleQR5172 Manual.pdf         manual (not executable:
#        the desktop opener would run an executable file instead of showing it)
# <common> is /opt/Morvel unless given as the first argument. The manual is the
# one the build sets, with the picture of the editor, from
# $BUILD_DIR/manual (build/ unless set); without a build, the text alone.
#   tools/install-factory.sh [COMMON_FOLDER]
set -eu
usage() {
    printf '%s\n' \
"usage: tools/install-factory.sh [COMMON_FOLDER]
Installs the factory presets and the user manual under COMMON_FOLDER
(default /opt/Morvel):
  COMMON_FOLDER/Default Presets/TonvaleQR5172/Ver.1.0.0/...  factory set
  COMMON_FOLDER/Default Presets/TonvaleQR5172/All/...        full set
  COMMON_FOLDER/User Manuals/TonvaleQR5172 Manual.pdf        manual
A folder that this user cannot write (/opt/Morvel, for one) is written as
root: directly, or through sudo.
Variables:
  BUILD_DIR=...  the build whose manual (with the editor's picture) is
                 installed (default build); without one, groff sets the text
                 alone"
}
case "${1:-}" in
    -h|--help) usage; exit 0 ;;
    -*) echo "tools/install-factory.sh: unknown option '$1' (see --help)" >&2; exit 2 ;;
esac
[ $# -le 1 ] || { echo "tools/install-factory.sh: one folder at most, not $# arguments (see --help)" >&2; exit 2; }
[ -z "${1+set}" ] || [ -n "$1" ] || { echo "tools/install-factory.sh: the folder is empty (see --help)" >&2; exit 2; }
COMMON="${1:-/opt/Morvel}"
case "$COMMON" in /*) ;; *) COMMON="$(pwd)/$COMMON" ;; esac
cd "$(dirname "$0")/.."
SRC_PRESETS="resources/presets"
SRC_MANUAL="resources/manual/TonvaleQR5172-Manual.ms"

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
    parent="$COMMON"
    while [ ! -e "$parent" ]; do parent="$(dirname "$parent")"; done
    if [ ! -w "$parent" ]; then
        command -v sudo >/dev/null 2>&1 || {
            echo "tools/install-factory.sh: $COMMON needs root to be written: run this as root, or install sudo" >&2
            exit 1
        }
        echo "$COMMON needs root to be written: installing through sudo"
        SUDO=sudo
    fi
fi

for set in Ver.1.0.0 All; do
    [ -d "$SRC_PRESETS/$set" ] || { echo "missing $SRC_PRESETS/$set" >&2; exit 1; }
done

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

BUILT_MANUAL="${BUILD_DIR:-build}/manual/TonvaleQR5172 Manual.pdf"
if [ -s "$BUILT_MANUAL" ]; then
    cp "$BUILT_MANUAL" "$tmp/manual.pdf"
else
    echo "note: $BUILT_MANUAL not built; installing the manual without its picture" >&2
    groff -ms -Tpdf -dSystem=linux "$SRC_MANUAL" > "$tmp/manual.pdf"
fi
[ -s "$tmp/manual.pdf" ] || { echo "manual build failed" >&2; exit 1; }

dest="$COMMON/Default Presets/TonvaleQR5172"
$SUDO mkdir -p "$dest" "$COMMON/User Manuals"
for set in Ver.1.0.0 All; do
    # The sets are ours: replace them whole, so that a preset removed from a
    # set does not linger. The person's own copies live elsewhere.
    $SUDO rm -rf "$dest/$set"
    $SUDO mkdir -p "$dest/$set"
    (cd "$SRC_PRESETS/$set" && find . -type d) | while IFS= read -r d; do
        $SUDO mkdir -p "$dest/$set/$d"
        $SUDO chmod 0755 "$dest/$set/$d"
    done
    (cd "$SRC_PRESETS/$set" && find . -type f -name '*.qlpt') | while IFS= read -r f; do
        $SUDO install -m 0644 "$SRC_PRESETS/$set/$f" "$dest/$set/$f"
    done
done
$SUDO chmod 0755 "$COMMON" "$COMMON/Default Presets" "$dest" "$COMMON/User Manuals"
$SUDO install -m 0644 "$tmp/manual.pdf" "$COMMON/User Manuals/TonvaleQR5172 Manual.pdf"
echo "Installed factory presets and manual under $COMMON"
