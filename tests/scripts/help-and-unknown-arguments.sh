#!/bin/sh
# Every script a person runs from tools/ and bench/ (each file there that
# starts with "#!"), and .ci/run: --help prints its usage and exits 0 having
# changed nothing, and --bogus exits 2 with a message naming it. Each runs from
# an empty environment whose PATH is an empty folder: a script that went on to
# install or build would find no program to do it with, and what --help needs
# must be the shell's own.
#   help-and-unknown-arguments.sh SOURCE_DIR BINARY_DIR
set -u
SRC="$1"
BIN="$2"
dir="$(mktemp -d "${TMPDIR:-/tmp}/tonvale-script-help-XXXXXX")"
trap 'rm -rf "$dir"' EXIT
fails=0
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }

scripts=".ci/run"
for f in $(cd "$SRC" && find tools bench -type f | sort); do
    first=""
    IFS= read -r first <"$SRC/$f" || true
    case "$first" in "#!"*) scripts="$scripts $f" ;; esac
done
# The table must hold the scripts that this test exists for.
for f in tools/main.sh tools/test.sh tools/setup-deps.sh tools/with-display.sh tools/install-factory.sh \
         bench/instructions-per-frame.sh; do
    case " $scripts " in *" $f "*) ;; *) fail "$f is not among the scripts found" ;; esac
done

# Runs a script as a person would (through its "#!" line) in a home and a
# working folder of its own, with nothing on its PATH.
run() { # script, arguments...
    script="$1"; shift
    rm -rf "$dir/home" "$dir/work" "$dir/path"
    mkdir "$dir/home" "$dir/work" "$dir/path"
    (cd "$dir/work" && exec env -i HOME="$dir/home" TMPDIR="$dir/work" PATH="$dir/path" "$SRC/$script" "$@") \
        >"$dir/out" 2>"$dir/err"
}

for script in $scripts; do
    [ -x "$SRC/$script" ] || { fail "$script is not executable"; continue; }
    touch "$dir/stamp"
    run "$script" --help
    rc=$?
    [ "$rc" -eq 0 ] || { fail "$script --help: exit $rc"; cat "$dir/err"; }
    grep -q "usage: " "$dir/out" || fail "$script --help printed no usage line"
    [ ! -s "$dir/err" ] || { fail "$script --help wrote to stderr:"; cat "$dir/err"; }
    written="$(cd "$dir" && find home work path -mindepth 1 | head -n 5)"
    [ -z "$written" ] || fail "$script --help wrote $written"
    # The tree, but for the build folder of this run (other tests write there).
    changed="$(find "$SRC" \( -path "$SRC/.git" -o -path "$BIN" \) -prune -o -newer "$dir/stamp" -print | head -n 5)"
    [ -z "$changed" ] || fail "$script --help changed $changed"

    run "$script" --bogus
    rc=$?
    [ "$rc" -eq 2 ] || { fail "$script --bogus: exit $rc, not 2"; cat "$dir/out" "$dir/err"; }
    grep -q -- "--bogus" "$dir/err" || { fail "$script --bogus: no message naming the argument"; cat "$dir/err"; }
done
echo "$(echo $scripts | wc -w) scripts checked, $fails failures"
[ "$fails" -eq 0 ]
