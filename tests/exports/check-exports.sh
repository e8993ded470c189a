#!/bin/sh
# Reads a built plug-in module's table of exported names and compares it with
# the names its format's hosts look up, which must be all there is.
#   check-exports.sh elf|pe TOOL MODULE NAME...
#   elf: TOOL is nm (the dynamic symbol table, defined symbols only)
#   pe:  TOOL is objdump (the DLL's export name table)
set -eu
kind="$1"; tool="$2"; module="$3"; shift 3
[ -f "$module" ] || { echo "no module at $module" >&2; exit 1; }

case "$kind" in
    elf) found="$("$tool" -D --defined-only "$module" | awk 'NF >= 3 { print $3 }' | sed 's/@.*//' | sort -u)" ;;
    pe)  found="$("$tool" -p "$module" | sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/p' |
                  sed -n 's/^[[:space:]]*\[[[:space:]]*[0-9]*\][[:space:]]*//p' | sort -u)" ;;
    *)   echo "unknown kind $kind" >&2; exit 2 ;;
esac
expected="$(printf '%s\n' "$@" | sort -u)"

if [ "$found" != "$expected" ]; then
    echo "$module exports other names than its hosts look up."
    echo "Expected:"; echo "$expected" | sed 's/^/  /'
    echo "Not expected but exported ($(printf '%s\n' "$found" | grep -vxF "$expected" | grep -c . || true)):"
    printf '%s\n' "$found" | grep -vxF "$expected" | head -n 20 | sed 's/^/  /'
    echo "Expected but missing:"
    printf '%s\n' "$expected" | grep -vxF "$found" | sed 's/^/  /' || true
    exit 1
fi
echo "$module exports exactly: $(echo $expected)"
