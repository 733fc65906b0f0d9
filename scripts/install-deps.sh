#!/usr/bin/env bash
# Installs the Debian packages the game, its tools and its tests need, and
# nothing that is already there. Uses sudo when not run as root.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  libglm-dev nlohmann-json3-dev zlib1g-dev libmbedtls-dev
  libsdl2-dev libgl-dev libegl-dev libstb-dev
  # The stage editor's panels: Dear ImGui with its SDL2 and OpenGL3 backends,
  # its glyphs built with FreeType.
  libimgui-dev libfreetype-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  # The save tests check files with the command-line tools too.
  openssl gzip
  # The game ships its fonts; these system faces are what it falls back to
  # (the tests check them too), and what scripts/subset-latin-fonts.sh cuts
  # the shipped DejaVu faces from.
  fonts-dejavu-core fonts-ipafont-gothic
  # OpenGL under a software rasteriser: GLX for the window, EGL for
  # offscreen frames (screenshots of headless runs, pixel tests), and an X
  # server without a screen for the end-to-end tests.
  libgl1 libglx-mesa0 libegl1 libegl-mesa0 libgl1-mesa-dri
  xvfb xauth
  # Window checks under Xvfb: moving the focus and reading window properties.
  xdotool x11-utils
  # The Debian package and the desktop files' checks: cpack's dependency
  # scan (dpkg-shlibdeps, file), the two validators and Debian's package
  # checker.
  dpkg-dev file desktop-file-utils appstream lintian
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
echo "Installing: ${missing[*]}"
if ! "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"; then
  # A fresh machine may have no package lists yet.
  "${sudo[@]}" apt-get update
  "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi
