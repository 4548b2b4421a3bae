#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A batch of expert games in the window `demineur`, left running as a
# person leaves it: openbox on the current display, the server's screen
# saver after IDLE_S seconds (xset s IDLE_S 0), and a locker on the idle
# time (tests/support/idle_locker.sh: i3lock once xprintidle passes IDLE_S).
# The level and the number of games are set and "Jouer !" pressed with real
# input (xdotool); then nobody touches anything. The batch's end is known
# from the locker's first lock, IDLE_S after the batch let the screen go.
# Writes to OUT_DIR: the locker's locks, the focus changes
# (_NET_ACTIVE_WINDOW, timed), the times, and a picture of the window.
#
#   scripts/with-xvfb.sh bench/x11/window_locker_run.sh BIN_DIR GAMES IDLE_S OUT_DIR
#
# Needs xdotool, xprop, i3lock, xprintidle and ImageMagick's import.
set -uo pipefail

if [[ $# -ne 4 ]]; then
  echo "usage: window_locker_run.sh BIN_DIR GAMES IDLE_S OUT_DIR" >&2
  exit 2
fi
bin=$1 games=$2 idle=$3 out=$4
[[ -n ${DISPLAY:-} ]] || { echo "window_locker_run.sh: no DISPLAY (run it under scripts/with-xvfb.sh)" >&2; exit 1; }
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$out"
rm -f "$out/locks.log" "$out/focus.log" "$out/times.txt"

wm_pid='' locker='' spy='' app=''
cleanup() {
  # The locker's i3lock first (by its parent), then everything started here.
  [[ -n $locker ]] && pkill -P "$locker" 2>/dev/null
  for pid in $locker $spy $app $wm_pid; do kill "$pid" 2>/dev/null; done
}
trap cleanup EXIT

# shellcheck source=bench/x11/start_openbox.sh
source "$here/start_openbox.sh"
start_openbox "$bin" window_locker_run.sh
xset s "$idle" 0
"$here/../../tests/support/idle_locker.sh" "$((idle * 1000))" "$out/locks.log" &
locker=$!
(xprop -root -spy _NET_ACTIVE_WINDOW | while read -r line; do echo "$(date +%s.%N) $line"; done) >"$out/focus.log" &
spy=$!
"$bin/demineur" >/dev/null 2>&1 &
app=$!
form=$(timeout 20 xdotool search --sync --name '^Form1$' | head -1)
[[ -n $form ]] || { echo "window_locker_run.sh: the window did not show" >&2; exit 1; }
sleep 1 # the window's first paint
# The controls' places in the client area (tests/app/demineur_x11_test.cpp).
xdotool mousemove --window "$form" 30 92 click 1                 # Expert
xdotool mousemove --window "$form" 60 131 click 1                # the number of games
xdotool key End BackSpace BackSpace BackSpace BackSpace type "$games"
start=$(date +%s.%N)
xdotool mousemove --window "$form" 188 188 click 1               # Jouer !
for _ in $(seq 1 7200); do
  [[ -s "$out/locks.log" ]] && break
  kill -0 "$app" 2>/dev/null || break
  sleep 0.5
done
end=$(date +%s.%N)
{
  echo "first lock seen $(echo "$end - $start" | bc) s after Jouer !"
  cat "$out/locks.log"
  echo "focus changes seen: $(wc -l <"$out/focus.log")"
} >"$out/times.txt"
pkill -P "$locker" 2>/dev/null
kill "$locker" 2>/dev/null
locker=''
sleep 1
xset s reset # the person comes back
sleep 1
import -window "$form" "$out/window.png"
cat "$out/times.txt"
