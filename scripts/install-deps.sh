#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs every Debian package that building, playing and testing need.
# Idempotent, and quiet when everything is there already.
# Usage: scripts/install-deps.sh [--windows] [--cluster] [--wayland]
# (--windows: also the MinGW cross-compiler and Wine, for the Windows build
# and its tests, and xdotool and ImageMagick, for the pictures of
# tests/windows/screenshots.sh;
# --cluster: also Slurm, munge and GNU parallel, for strength runs on
# several machines and the tests labelled cluster; --wayland: also sway and
# Xwayland, for the tests of a Wayland desktop)
set -euo pipefail

packages=(
  g++ cmake make ninja-build pkg-config git
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libx11-dev libx11-xcb-dev libxdamage-dev libxext-dev xvfb xauth x11-utils openbox matchbox-window-manager python3
  qt6-base-dev fonts-dejavu-core fonts-liberation2
  clang libclang-rt-14-dev clang-format clang-tidy
  help2man desktop-file-utils dpkg-dev file man-db gnuplot-nox ccache xz-utils
)
# A batch keeps the screen awake: the screen-saver extension's library
# (libXss) and sd-bus, for the desktop's screen-saver service on the session
# bus.
packages+=(libxss-dev libsystemd-dev)
# The tests' locker on the idle time, as idle-watching lockers are: i3lock,
# started when xprintidle passes a bound (tests/support/idle_locker.sh); a
# session bus of the tests' own for a screen-saver service (dbus-daemon).
packages+=(i3lock xprintidle dbus-daemon)
# RandR: the screen's size as it changes, and the output names that tell
# Xwayland.
packages+=(libxrandr-dev)
# XTest, for the tests that type real keys; xrandr, to change the size of
# a test's screen by hand.
packages+=(libxtst-dev x11-xserver-utils)
# A tiling window manager (i3) and a terminal that keeps the focus (xterm):
# the x11 tests of the game under a floating window and tiled beside it.
packages+=(i3 xterm)
windows=0 cluster=0 wayland=0
for arg in "$@"; do
  case "$arg" in
  --windows) windows=1 ;;
  --cluster) cluster=1 ;;
  --wayland) wayland=1 ;;
  *) echo "usage: scripts/install-deps.sh [--windows] [--cluster] [--wayland]" >&2; exit 2 ;;
  esac
done
# Wayland desktops through Xwayland: the x11 tests of demineur-batch under
# sway (headless) beside an X terminal (xterm, installed above).
if [[ $wayland -eq 1 ]]; then
  packages+=(sway xwayland)
fi
if [[ $windows -eq 1 ]]; then
  packages+=(g++-mingw-w64-x86-64 wine wine64 xdotool imagemagick)
fi
# The cluster tests start a one-node Slurm of their own (its daemons and
# munge's, on a configuration in a temporary folder); GNU parallel shares a
# run among hosts over ssh. Only with a flag: on a machine that runs
# systemd, installing munge also starts its service.
if [[ $cluster -eq 1 ]]; then
  packages+=(slurmctld slurmd slurm-client munge parallel)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo=""
if [[ $(id -u) -ne 0 ]]; then
  command -v sudo >/dev/null || { echo "install-deps: need root or sudo to install: ${missing[*]}" >&2; exit 1; }
  sudo="sudo"
fi
echo "install-deps: installing ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
