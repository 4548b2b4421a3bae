#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# One demineur-batch against a winmine.exe on the current display, with its
# figures per turn: wall time, games per second, and the CPU time of the
# batch, of the X server, of the game and of the window manager. Time and
# games per second are the batch's own ("Took": the games, from the end of
# each new game's 10 ms wait), then those of the whole run of the program
# (its start, the search for the game and the choice of the level included).
#
#   scripts/with-xvfb.sh bench/x11/batch_bench.sh BIN_DIR LEVEL GAMES [--openbox] [--strace]
#
# BIN_DIR holds demineur-batch and winmine.exe (build-rel/bin). --openbox
# runs the batch under openbox, started here on the display. --strace runs
# the batch under `strace -c -f` (Debian package strace, needed for this
# only) and adds its system calls per turn (writev: requests flushed to the
# server; poll: waits for the server, plus the socket watch's wake-ups);
# its times are then those of a traced program.
# The X server must be the parent's child (scripts/with-xvfb.sh) for its CPU
# time to be read. Prints one line of figures on standard output.
set -euo pipefail

if [[ $# -lt 3 ]]; then
  echo "usage: batch_bench.sh BIN_DIR LEVEL GAMES [--openbox] [--strace]" >&2
  exit 2
fi
bin=$1 level=$2 games=$3
shift 3
openbox=no strace=no
for option in "$@"; do
  case $option in
    --openbox) openbox=yes ;;
    --strace) strace=yes ;;
    *) echo "batch_bench.sh: unknown option $option" >&2; exit 2 ;;
  esac
done
[[ -n ${DISPLAY:-} ]] || { echo "batch_bench.sh: no DISPLAY (run it under scripts/with-xvfb.sh)" >&2; exit 1; }

work=$(mktemp -d)
game_pid='' wm_pid=''
cleanup() {
  [[ -n $game_pid ]] && kill "$game_pid" 2>/dev/null && wait "$game_pid" 2>/dev/null
  [[ -n $wm_pid ]] && kill "$wm_pid" 2>/dev/null && wait "$wm_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# utime + stime of a process, in clock ticks.
ticks() { [[ -n $1 && -r /proc/$1/stat ]] && awk '{ print $14 + $15 }' "/proc/$1/stat" || echo 0; }
tick_hz=$(getconf CLK_TCK)
xserver_pid=$(pgrep -P "$PPID" -x Xvfb || true)

if [[ $openbox == yes ]]; then
  # shellcheck source=bench/x11/start_openbox.sh
  source "$(dirname "$0")/start_openbox.sh"
  start_openbox "$bin" batch_bench.sh
fi

"$bin/winmine.exe" >/dev/null 2>&1 &
game_pid=$!
# Viewable, so that the batch finds this game and starts none of its own
# (a window manager maps the window when it gets to it).
for _ in $(seq 1 200); do
  xwininfo -name Minesweeper 2>/dev/null | grep -q IsViewable && break
  sleep 0.05
done
xwininfo -name Minesweeper 2>/dev/null | grep -q IsViewable ||
  { echo "batch_bench.sh: the game's window did not show within 10 s" >&2; exit 1; }

x0=$(ticks "$xserver_pid") g0=$(ticks "$game_pid") w0=$(ticks "$wm_pid")
TIMEFORMAT='%R %U %S'
if [[ $strace == yes ]]; then
  { time strace -c -f -o "$work/strace" "$bin/demineur-batch" --level "$level" --games "$games" --trace \
      >"$work/log" 2>&1; } 2>"$work/time"
else
  { time "$bin/demineur-batch" --level "$level" --games "$games" --trace >"$work/log" 2>&1; } 2>"$work/time"
fi
x1=$(ticks "$xserver_pid") g1=$(ticks "$game_pid") w1=$(ticks "$wm_pid")

turns=$(grep -c '^GetPlayState(): ' "$work/log" || true)
took=$(sed -n 's/^Took \([0-9.]*\) seconds.*/\1/p' "$work/log")
won=$(sed -n 's/^Won \([0-9]*\) games.*/\1/p' "$work/log")
read -r real user sys <"$work/time"
[[ $turns -gt 0 && -n $took ]] || { echo "batch_bench.sh: the batch did not play:" >&2; tail -5 "$work/log" >&2; exit 1; }

awk -v level="$level" -v games="$games" -v wm="$openbox" -v turns="$turns" -v took="$took" -v won="$won" \
    -v real="$real" -v user="$user" -v sys="$sys" -v hz="$tick_hz" -v xs=$((x1 - x0)) -v gm=$((g1 - g0)) -v ob=$((w1 - w0)) \
    -v xknown="${xserver_pid:+yes}" 'BEGIN {
  per = 1000 / turns
  printf "level %s, %d games (%d won), openbox %s: %d turns, %.3f s, %.1f games/s, %.3f ms/turn (whole run %.3f s, %.1f games/s); CPU ms/turn: batch %.3f, ",
    level, games, won, wm, turns, took, games / took, took * per, real, games / real, (user + sys) * per
  if (xknown == "yes") printf "X server %.3f, ", xs / hz * per; else printf "X server ?, "
  printf "game %.3f, openbox %.3f\n", gm / hz * per, ob / hz * per
}'

if [[ $strace == yes ]]; then
  awk -v turns="$turns" '$NF ~ /^(writev|poll|recvmsg|read|write|sendmsg)$/ && $4 ~ /^[0-9]+$/ {
    printf "  %s: %d calls, %.1f per turn\n", $NF, $4, $4 / turns }' "$work/strace"
fi
