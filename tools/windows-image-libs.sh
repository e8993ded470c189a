#!/bin/sh
# Static libpng and libjpeg for the Windows cross build, from Debian's own
# source packages (libpng1.6, libjpeg-turbo), built with MinGW-w64 once into a
# cache folder outside the clone. Debian's JUCE decodes images with the system
# libraries and Debian ships no MinGW build of them; zlib is Debian's
# libz-mingw-w64-dev.
#
# Prints the folder that holds include/ and lib/ (the last line of output).
# The folder is named after the two source versions, so a new Debian revision
# of either library is built afresh and an unchanged one is taken as it is.
#   TONVALE_CACHE=...   the cache root (default ${XDG_CACHE_HOME:-~/.cache}/tonvale)
#   JOBS=...            parallel compile jobs
#   TONVALE_REQUIRE_NEWEST=1   fail, instead of building an older revision, when
#                       the newest revision of either library cannot be fetched
# The folder's .complete names the two revisions built; the build writes
# them into "TonvaleQR5172 Image Libraries.txt" beside the Windows modules.
set -eu
usage() {
    printf '%s\n' \
"usage: tools/windows-image-libs.sh
Builds static libpng and libjpeg for the Windows cross build (MinGW-w64) from
Debian's source packages libpng1.6 and libjpeg-turbo, which it fetches with
apt-get source into a private apt setup in the cache (the machine's own apt
setup is not changed; no root needed). Prints the folder holding include/ and
lib/ as its last line; a folder built before is taken as it is.
Needs g++-mingw-w64-x86-64-posix, libz-mingw-w64-dev, dpkg-dev and cmake
(tools/setup-deps.sh windows).
Variables:
  TONVALE_CACHE=...          the cache root (default \$XDG_CACHE_HOME/tonvale,
                             or ~/.cache/tonvale)
  JOBS=N                     parallel compile jobs (default: every core)
  TONVALE_REQUIRE_NEWEST=1   fail, instead of building an older revision, when
                             the newest revision cannot be fetched"
}
case "${1:-}" in
    "") ;;
    -h|--help) usage; exit 0 ;;
    *) echo "tools/windows-image-libs.sh: unknown argument '$1' (see --help)" >&2; exit 2 ;;
esac
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
CACHE="${TONVALE_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tonvale}/mingw-image-libs"
JOBS="${JOBS:-$(nproc)}"
TOOLCHAIN="$ROOT/cmake/toolchains/x86_64-w64-mingw32.cmake"
mkdir -p "$CACHE"

# A private apt configuration that only adds Debian's source indexes, from
# the same archives as the machine's own lists; the machine's apt setup is
# neither read for packages nor changed.
APT="$CACHE/apt"
mkdir -p "$APT/sources" "$APT/lists/partial" "$APT/cache/archives/partial"
: > "$APT/sources/debian-src.sources"
for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    sed -n 's/^Types:.*\<deb\>.*/Types: deb-src/p; /^Types:/!p' "$f" >> "$APT/sources/debian-src.sources"
    echo >> "$APT/sources/debian-src.sources"
done
if [ -f /etc/apt/sources.list ]; then
    sed -n 's/^deb \(.*\)/deb-src \1/p' /etc/apt/sources.list > "$APT/sources/legacy.list"
fi
apt_private() {
    apt-get -q -o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$APT/sources" \
        -o Dir::State::Lists="$APT/lists" -o Dir::Cache="$APT/cache" \
        -o Debug::NoLocking=1 -o APT::Sandbox::User=root "$@"
}
source_versions() { # every version the source indexes know, newest first
    apt-cache -o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$APT/sources" \
        -o Dir::State::Lists="$APT/lists" -o Dir::Cache="$APT/cache" showsrc "$1" 2>/dev/null |
        sed -n 's/^Version: //p' | sort -Vru
}
# The newest version of a source package whose files can be had, kept in the
# cache once fetched (a mirror may list a version before it holds its files).
# Prints the folder of its .dsc and files. An older revision than the newest
# the indexes list is said in one line naming both, and is an error with
# TONVALE_REQUIRE_NEWEST=1.
fetch_source() {
    newest=""
    newest_log=""
    for v in $(source_versions "$1"); do
        dir="$CACHE/sources/$1_$(echo "$v" | tr ':~' '__')"
        [ -n "$newest" ] || { newest="$v"; newest_log="$dir.log"; }
        if [ ! -f "$dir/.fetched" ]; then
            rm -rf "$dir"
            mkdir -p "$dir"
            if (cd "$dir" && apt_private source --download-only "$1=$v") >"$dir.log" 2>&1; then
                echo "$v" > "$dir/.fetched"
                rm -f "$dir.log"
            else
                rm -rf "$dir"
                continue
            fi
        fi
        if [ "$v" != "$newest" ]; then
            older_than_newest "$1" "$v" "$newest could not be fetched (see $newest_log)" || return 1
        fi
        echo "$dir"
        return 0
    done
    # Offline or unknown: the newest version fetched before. Only its folders:
    # a failed fetch leaves its log beside them, which sorts after a folder.
    dir="$(for d in "$CACHE/sources/$1"_*/.fetched; do [ -f "$d" ] && echo "${d%/.fetched}"; done | sort -V | tail -n 1)"
    if [ -n "$dir" ]; then
        if [ -n "$newest" ]; then
            older_than_newest "$1" "$(cat "$dir/.fetched")" "$newest could not be fetched (see $newest_log)" || return 1
        else
            older_than_newest "$1" "$(cat "$dir/.fetched")" "the newest revision is not known (no source index could be read)" || return 1
        fi
        echo "$dir"
        return 0
    fi
    echo "error: no source of $1 could be had" >&2
    return 1
}
# One line: the package, the revision the modules get, and why not the newest.
older_than_newest() {
    if [ "${TONVALE_REQUIRE_NEWEST:-0}" = 1 ]; then
        echo "error: $1 $3; TONVALE_REQUIRE_NEWEST=1 takes no older revision such as $2" >&2
        return 1
    fi
    echo "warning: $1 $3; the modules get $2 instead" >&2
}

if ! apt_private update >"$CACHE/apt-update.log" 2>&1; then
    echo "warning: Debian's source indexes could not be updated (see $CACHE/apt-update.log)" >&2
fi
PNG_DSC_DIR="$(fetch_source libpng1.6)"
JPEG_DSC_DIR="$(fetch_source libjpeg-turbo)"
PNG_VERSION="$(cat "$PNG_DSC_DIR/.fetched")"
JPEG_VERSION="$(cat "$JPEG_DSC_DIR/.fetched")"
PREFIX="$CACHE/png-$(basename "$PNG_DSC_DIR" | sed 's/^[^_]*_//')_jpeg-$(basename "$JPEG_DSC_DIR" | sed 's/^[^_]*_//')"
if [ -f "$PREFIX/.complete" ]; then
    echo "$PREFIX"
    exit 0
fi

WORK="$(mktemp -d "$CACHE/work.XXXXXX")"
trap 'rm -rf "$WORK"' EXIT INT TERM
rm -rf "$PREFIX"
echo "Building libpng $PNG_VERSION and libjpeg-turbo $JPEG_VERSION for Windows into $PREFIX" >&2
dpkg-source -x "$(ls "$PNG_DSC_DIR"/*.dsc)" "$WORK/png-src" >"$WORK/extract.log" 2>&1 &&
    dpkg-source -x "$(ls "$JPEG_DSC_DIR"/*.dsc)" "$WORK/jpeg-src" >>"$WORK/extract.log" 2>&1 || {
    cat "$WORK/extract.log" >&2
    exit 1
}
PNG_SRC="$WORK/png-src"
JPEG_SRC="$WORK/jpeg-src"

build() { # source folder, build folder, cmake options...
    src="$1"; bld="$2"; shift 2
    cmake -S "$src" -B "$bld" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DCMAKE_INSTALL_PREFIX="$PREFIX" \
        -DCMAKE_C_FLAGS="-w" "$@" >"$bld.log" 2>&1 &&
        cmake --build "$bld" -j "$JOBS" >>"$bld.log" 2>&1 &&
        cmake --install "$bld" >>"$bld.log" 2>&1 || {
        tail -n 40 "$bld.log" >&2
        exit 1
    }
}

# Static libraries only, no programs, no tests. libjpeg-turbo without its
# SIMD code (which needs nasm): the modules decode only the PNG images they
# embed, and JPEG decoding is there only because JUCE's image code links it.
build "$JPEG_SRC" "$WORK/jpeg" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF \
    -DWITH_TURBOJPEG=OFF -DWITH_JAVA=OFF -DCMAKE_SKIP_INSTALL_RULES=OFF
# JUCE reads the library's internal declarations as well (JPEG_INTERNALS),
# as Debian's libjpeg-dev installs them.
cp "$JPEG_SRC/jpegint.h" "$PREFIX/include/"
build "$PNG_SRC" "$WORK/png" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF

# Only what the build links: headers and static libraries.
rm -rf "$PREFIX/bin" "$PREFIX/share" "$PREFIX/doc"
echo "libpng1.6 $PNG_VERSION" > "$PREFIX/.complete"
echo "libjpeg-turbo $JPEG_VERSION" >> "$PREFIX/.complete"
echo "$PREFIX"
