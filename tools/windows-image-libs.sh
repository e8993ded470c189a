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
set -eu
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
# Prints the folder of its .dsc and files.
fetch_source() {
    for v in $(source_versions "$1"); do
        dir="$CACHE/sources/$1_$(echo "$v" | tr ':~' '__')"
        if [ -f "$dir/.fetched" ]; then
            echo "$dir"
            return 0
        fi
        rm -rf "$dir"
        mkdir -p "$dir"
        if (cd "$dir" && apt_private source --download-only "$1=$v") >"$dir.log" 2>&1; then
            echo "$v" > "$dir/.fetched"
            rm -f "$dir.log"
            echo "$dir"
            return 0
        fi
        echo "warning: $1 $v could not be fetched (see $dir.log); trying an older version" >&2
        rm -rf "$dir"
    done
    # Offline or unknown: the newest version fetched before.
    dir="$(ls -d "$CACHE/sources/$1"_* 2>/dev/null | sort -V | tail -n 1 || true)"
    if [ -n "$dir" ] && [ -f "$dir/.fetched" ]; then
        echo "warning: using $1 $(cat "$dir/.fetched") fetched before" >&2
        echo "$dir"
        return 0
    fi
    echo "error: no source of $1 could be had" >&2
    return 1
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
