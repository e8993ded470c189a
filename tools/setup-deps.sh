#!/bin/sh
# Installs what the build, the tests and the main job need from Debian 12.
# Idempotent: packages already installed are skipped, apt is not touched when
# nothing is missing.
set -eu
PKGS="build-essential cmake ninja-build pkg-config
      juce-modules-source juce-tools
      libgtest-dev libgmock-dev libbenchmark-dev
      libasound2-dev libfreetype-dev libfontconfig1-dev libx11-dev libxrandr-dev
      libxinerama-dev libxcursor-dev libxext-dev libxcomposite-dev libgl-dev
      libpng-dev libjpeg-dev fonts-dejavu-core fonts-dejavu-extra fonts-urw-base35
      xvfb xauth openbox libxtst6
      fst-dev
      clang libclang-rt-14-dev
      groff ghostscript ccache
      ardour
      libsimde-dev g++-aarch64-linux-gnu qemu-user-static
      g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine wine64 nsis dpkg-dev
      $*"
missing=""
for p in $PKGS; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done
if [ -n "$missing" ]; then
    SUDO=""
    [ "$(id -u)" -ne 0 ] && SUDO=sudo
    echo "Installing:$missing"
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends $missing
fi
