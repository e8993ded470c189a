#!/bin/sh
# tools/windows-image-libs.sh offline (apt can neither update nor list any
# source): it takes the newest source folder fetched before, whatever logs
# failed fetches left beside it, and the libraries built from it.
#   image-libs-offline.sh SOURCE_DIR
set -u
SRC="$1"
dir="$(mktemp -d "${TMPDIR:-/tmp}/tonvale-image-libs-test-XXXXXX")"
trap 'rm -rf "$dir"' EXIT
fails=0
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }

# No network: apt fails and knows no source.
mkdir "$dir/bin"
printf '#!/bin/sh\necho "offline" >&2\nexit 100\n' >"$dir/bin/apt-get"
cp "$dir/bin/apt-get" "$dir/bin/apt-cache"
chmod +x "$dir/bin/apt-get" "$dir/bin/apt-cache"

cache="$dir/cache/mingw-image-libs"
fetched() { # package, version (its folder's name has _ for : and ~)
    folder="$cache/sources/$1_$(echo "$2" | tr ':~' '__')"
    mkdir -p "$folder"
    echo "$2" >"$folder/.fetched"
}
# An older revision fetched, the one after it fetched with the log of a failed
# earlier try beside it, a newer one whose fetch failed (its log only) and a
# folder left by a fetch that stopped half-way (no .fetched).
fetched libpng1.6 1.6.39-1
fetched libpng1.6 1.6.39-2
echo "E: failed" >"$cache/sources/libpng1.6_1.6.39-2.log"
echo "E: failed" >"$cache/sources/libpng1.6_1.6.39-2+deb12u1.log"
mkdir -p "$cache/sources/libpng1.6_1.6.39-3"
fetched libjpeg-turbo 1:2.1.5-2
echo "E: failed" >"$cache/sources/libjpeg-turbo_1_2.1.5-2+deb12u1.log"
prefix="$cache/png-1.6.39-2_jpeg-1_2.1.5-2"
mkdir -p "$prefix"
printf 'libpng1.6 1.6.39-2\nlibjpeg-turbo 1:2.1.5-2\n' >"$prefix/.complete"

PATH="$dir/bin:$PATH" TONVALE_CACHE="$dir/cache" "$SRC/tools/windows-image-libs.sh" >"$dir/out" 2>"$dir/err"
rc=$?
[ "$rc" -eq 0 ] || { fail "exit $rc"; cat "$dir/err"; }
[ "$(tail -n 1 "$dir/out")" = "$prefix" ] || { fail "printed $(tail -n 1 "$dir/out"), not $prefix"; cat "$dir/err"; }
grep -q "libpng1.6 the newest revision is not known.*the modules get 1.6.39-2 instead" "$dir/err" ||
    { fail "no warning naming the revision taken:"; cat "$dir/err"; }

# With TONVALE_REQUIRE_NEWEST=1 the same cache is refused.
PATH="$dir/bin:$PATH" TONVALE_CACHE="$dir/cache" TONVALE_REQUIRE_NEWEST=1 "$SRC/tools/windows-image-libs.sh" >"$dir/out" 2>"$dir/err"
rc=$?
[ "$rc" -ne 0 ] || fail "TONVALE_REQUIRE_NEWEST=1 took an older revision"
grep -q "TONVALE_REQUIRE_NEWEST=1 takes no older revision" "$dir/err" || { fail "TONVALE_REQUIRE_NEWEST=1: no reason given"; cat "$dir/err"; }
[ "$fails" -eq 0 ]
