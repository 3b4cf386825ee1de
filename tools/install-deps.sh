#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only those missing.
set -euo pipefail
pkgs=(cmake ninja-build g++ gcc-multilib g++-multilib googletest libgtest-dev libgmock-dev
      libbenchmark-dev clang libclang-rt-14-dev srecord tmux binutils binutils-multiarch ccache
      # The window program, its fonts, Qt's own texts in Japanese, and its
      # end-to-end test under Xvfb.
      qt6-base-dev fonts-ipafont-gothic qt6-translations-l10n xvfb xauth xdotool imagemagick x11-utils)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "installing: ${missing[*]}"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq "${missing[@]}"
