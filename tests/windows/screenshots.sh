#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Takes the two pictures of the window that docs/windows.md and the README
# show side by side: the Qt window on X11 and demineur.exe under Wine, each
# after a batch of 1 beginner game, cropped to the client area. Run it on
# an X display without a window manager (the windows then stand exactly at
# their places), after the native build and the MinGW build:
#   scripts/with-xvfb.sh tests/windows/screenshots.sh BUILD_DIR OUT_DIR
# It writes OUT_DIR/demineur-window-qt.png and demineur-window-wine.png.
set -uo pipefail
build=$(realpath "$1") out=$(realpath "$2") || exit 2
source_dir=$(realpath "$(dirname "$0")/../..")
for tool in xdotool import wine; do
  command -v "$tool" >/dev/null || { echo "screenshots: $tool is missing (scripts/install-deps.sh --windows)" >&2; exit 1; }
done

say() { echo "screenshots: $*"; }
fail() { echo "screenshots: FAIL: $*" >&2; exit 1; }
# Crops the screen's rectangle X Y W H into the file.
grab() { import -window root -crop "${3}x${4}+${1}+${2}" +repage "$5"; }

say "the Qt window"
"$build/bin/demineur" &
qt_pid=$!
form=$(xdotool search --sync --name '^Form1$' | head -n1) || fail "the Qt window did not show"
sleep 1
eval "$(xdotool getwindowgeometry --shell "$form")"
# The games field (in "Configuration") and "Jouer !" (in "Action"), each
# box's contents below its frame's title.
xdotool mousemove --window "$form" 70 138 click 1 key ctrl+a type 1
xdotool mousemove --window "$form" 188 198 click 1
game=$(xdotool search --sync --name '^Minesweeper$' | head -n1)
sleep 12 # a beginner game and the summary
# Out of the picture: right of the window.
xdotool windowmove "$game" $((X + WIDTH + 20)) "$Y"
sleep 1
grab "$X" "$Y" "$WIDTH" "$HEIGHT" "$out/demineur-window-qt.png"
kill "$qt_pid"
pkill_game=$(xdotool search --name '^Minesweeper$' getwindowpid 2>/dev/null || true)
[[ -n $pkill_game ]] && kill "$pkill_game" 2>/dev/null || true

say "demineur.exe under Wine"
wine_test_name=screenshots
source "$source_dir/tests/windows/wine_env.sh"
prepare_wine_prefix "$build/wineprefix"
probe=$build/mingw/form_probe.exe
[[ -f $probe ]] || fail "$probe is missing (the windows_wine_window test builds it)"
cd "$build/mingw/bin"
wine "$probe" decimal . >/dev/null 2>&1
wine demineur.exe >/dev/null 2>&1 &
wine "$probe" play 1 >/dev/null 2>&1 || fail "the batch did not end"
read -r x y w h < <(wine "$probe" client Form1 2>/dev/null | tr -d '\r')
wine "$probe" move Minesweeper $((x + w + 20)) "$y" >/dev/null 2>&1
sleep 1
grab "$x" "$y" "$w" "$h" "$out/demineur-window-wine.png"
wine "$probe" close Form1 >/dev/null 2>&1
say "wrote $out/demineur-window-qt.png and $out/demineur-window-wine.png"
