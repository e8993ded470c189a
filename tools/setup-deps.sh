#!/bin/sh
# Installs from Debian 12 what one or more jobs need; each script calls it for
# its own jobs. Packages already installed are skipped and apt is not touched
# when nothing is missing; otherwise apt-get runs as root (directly, or through
# sudo for another user).
set -eu

MAIN="build-essential cmake ninja-build pkg-config
      juce-modules-source libsimde-dev fst-dev
      libasound2-dev libfreetype-dev libfontconfig1-dev libx11-dev libxrandr-dev
      libxinerama-dev libxcursor-dev libxext-dev libxcomposite-dev libgl-dev
      libpng-dev libjpeg-dev
      fonts-dejavu-core fonts-dejavu-extra fonts-urw-base35 groff ghostscript
      xdg-utils"
# An X server of our own with a window manager (tools/with-display.sh), and
# XTEST's library for the tests that press the mouse as a person does.
DISPLAY_PKGS="xvfb xauth openbox libxtst6"
TEST="libgtest-dev libgmock-dev libbenchmark-dev ccache ardour"
NOAVX="qemu-user-static"
ARM64="g++-aarch64-linux-gnu qemu-user-static"
# dpkg-dev unpacks Debian's sources of libpng and libjpeg-turbo
# (tools/windows-image-libs.sh); Wine draws the manual's picture.
WINDOWS="g++-mingw-w64-x86-64-posix libz-mingw-w64-dev nsis dpkg-dev wine wine64"
FUZZ="clang libclang-rt-14-dev"

usage() {
    printf '%s\n' \
"usage: tools/setup-deps.sh JOB...
Installs the Debian 12 packages that the JOBs need (apt-get, as root or
through sudo; nothing is done when all are installed).
  main      build, install and render the Linux plug-in, set the manual
            (tools/main.sh, tools/install-factory.sh)
  test      main, and the Linux test suite (tools/test.sh, tools/sanitize.sh)
  noavx     the engine tests on an emulated x86-64 without AVX
            (tools/test-baseline-x86.sh)
  arm64     the engine tests cross-built for arm64 (tools/test-arm64.sh)
  windows   main, and the Windows cross build and installer (tools/windows.sh)
  win64     windows, and its tests under Wine (tools/test-win64.sh)
  fuzz      main, and the libFuzzer targets (tools/fuzz.sh)
  all       every job above
Packages:
  main:    $(echo $MAIN)
  test:    main + $DISPLAY_PKGS $TEST
  noavx:   $NOAVX
  arm64:   $ARM64
  windows: main + $WINDOWS
  win64:   windows + $DISPLAY_PKGS libgtest-dev libgmock-dev
  fuzz:    main + $FUZZ libgtest-dev libgmock-dev"
}

[ $# -gt 0 ] || { usage >&2; exit 2; }
PKGS=""
for job in "$@"; do
    case "$job" in
        -h|--help) usage; exit 0 ;;
        main) PKGS="$PKGS $MAIN" ;;
        test) PKGS="$PKGS $MAIN $DISPLAY_PKGS $TEST" ;;
        noavx) PKGS="$PKGS $NOAVX" ;;
        arm64) PKGS="$PKGS $ARM64" ;;
        windows) PKGS="$PKGS $MAIN $WINDOWS" ;;
        win64) PKGS="$PKGS $MAIN $WINDOWS $DISPLAY_PKGS libgtest-dev libgmock-dev" ;;
        fuzz) PKGS="$PKGS $MAIN $FUZZ libgtest-dev libgmock-dev" ;;
        all) PKGS="$PKGS $MAIN $DISPLAY_PKGS $TEST $ARM64 $WINDOWS $FUZZ" ;;
        -*) echo "tools/setup-deps.sh: unknown option '$job' (see --help)" >&2; exit 2 ;;
        *) echo "tools/setup-deps.sh: unknown job '$job' (see --help)" >&2; exit 2 ;;
    esac
done

missing=""
for p in $PKGS; do
    case " $missing " in *" $p "*) continue ;; esac
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done
[ -n "$missing" ] || exit 0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null 2>&1; then
        echo "tools/setup-deps.sh: these Debian packages are missing and installing them needs root:$missing" >&2
        echo "run this as root, or install sudo" >&2
        exit 1
    fi
    SUDO=sudo
    echo "Installing needs root: apt-get runs through sudo"
fi
echo "Installing:$missing"
# dpkg wants the system folders (ldconfig, start-stop-daemon) on its PATH,
# which an environment made for a user may lack.
$SUDO env PATH="/usr/local/sbin:/usr/sbin:/sbin:$PATH" apt-get update -qq
$SUDO env PATH="/usr/local/sbin:/usr/sbin:/sbin:$PATH" DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -qq --no-install-recommends $missing
