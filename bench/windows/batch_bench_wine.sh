#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# One demineur-batch.exe under Wine against a winmine.exe (the Win32
# stand-in) already open on the current display, with its figures per turn,
# in the line format of bench/x11/batch_bench.sh: wall time, games per
# second, then the CPU time of the batch, of the game, of wineserver and of
# the X server. Time and games per second are the batch's own ("Took": the
# games), then those of the whole run of the program (Wine's start of the
# program, the search for the game and the choice of the level included).
#
#   scripts/with-xvfb.sh bench/windows/batch_bench_wine.sh BIN_DIR LEVEL GAMES [WINEPREFIX]
#
# A turn is one snapshot of the board (a `GetPlayState()` line of --trace).
# BIN_DIR holds demineur-batch.exe and winmine.exe (a MinGW cross-build's
# bin/, docs/windows.md). WINEPREFIX (default: BIN_DIR/../wineprefix) is
# made with wineboot when it does not exist; the bench then stops its own
# wineserver. The X server must be the parent's child (scripts/with-xvfb.sh)
# for its CPU time to be read. Prints one line of figures on standard output.
set -euo pipefail

if [[ $# -lt 3 ]]; then
  echo "usage: batch_bench_wine.sh BIN_DIR LEVEL GAMES [WINEPREFIX]" >&2
  exit 2
fi
bin=$(cd "$1" && pwd) level=$2 games=$3
export WINEPREFIX=${4:-$bin/../wineprefix}
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LC_ALL=C.UTF-8
[[ -n ${DISPLAY:-} ]] || { echo "batch_bench_wine.sh: no DISPLAY (run it under scripts/with-xvfb.sh)" >&2; exit 1; }
for tool in wine wineboot wineserver xwininfo; do
  command -v "$tool" >/dev/null || { echo "batch_bench_wine.sh: $tool is missing" >&2; exit 1; }
done

work=$(mktemp -d)
game_pid=''
cleanup() {
  [[ -n $game_pid ]] && kill "$game_pid" 2>/dev/null && wait "$game_pid" 2>/dev/null
  wineserver -k 2>/dev/null || true # this prefix's server only
  rm -rf "$work"
}
trap cleanup EXIT

if [[ ! -d $WINEPREFIX ]]; then
  echo "batch_bench_wine.sh: creating the Wine prefix $WINEPREFIX" >&2
  wineboot -i >/dev/null 2>&1
  wineserver -w
fi

# utime + stime of a process, in clock ticks.
ticks() { [[ -n $1 && -r /proc/$1/stat ]] && awk '{ print $14 + $15 }' "/proc/$1/stat" || echo 0; }
tick_hz=$(getconf CLK_TCK)
xserver_pid=$(pgrep -P "$PPID" -x Xvfb || true)

cd "$bin"
# Opened at the level played, so that a build whose batch cannot choose the
# level under Wine (one before the game published its menu) plays it too.
wine winmine.exe --level "$level" >/dev/null 2>&1 &
game_pid=$!
# Shown, so that the batch finds this game and starts none of its own.
for _ in $(seq 1 400); do
  xwininfo -name Minesweeper 2>/dev/null | grep -q IsViewable && break
  sleep 0.05
done
xwininfo -name Minesweeper 2>/dev/null | grep -q IsViewable ||
  { echo "batch_bench_wine.sh: the game's window did not show within 20 s" >&2; exit 1; }
# This prefix's wineserver works in a folder named after the prefix's
# device and inode (server-DEV-INODE, in hexadecimal, under a temporary
# folder).
server_dir=server-$(printf '%x-%x' $(stat -c '%d %i' "$WINEPREFIX"))
server_pid=''
for pid in $(pgrep -u "$(id -u)" -x 'wineserver(64)?' || true); do
  [[ $(basename "$(readlink "/proc/$pid/cwd" 2>/dev/null)") == "$server_dir" ]] && server_pid=$pid
done

x0=$(ticks "$xserver_pid") g0=$(ticks "$game_pid") s0=$(ticks "$server_pid")
TIMEFORMAT='%R %U %S'
{ time wine demineur-batch.exe --level "$level" --games "$games" --trace >"$work/log" 2>&1; } 2>"$work/time" || true
x1=$(ticks "$xserver_pid") g1=$(ticks "$game_pid") s1=$(ticks "$server_pid")

tr -d '\r' <"$work/log" >"$work/log.txt"
turns=$(grep -c '^GetPlayState(): ' "$work/log.txt" || true)
took=$(sed -n 's/^Took \([0-9.]*\) seconds.*/\1/p' "$work/log.txt")
won=$(sed -n 's/^Won \([0-9]*\) games.*/\1/p' "$work/log.txt")
# A batch that stops early says after how many games.
played=$(sed -n 's/.*the batch stops after \([0-9]*\) of [0-9]* games.*/\1/p' "$work/log.txt")
played=${played:-$games}
read -r real user sys <"$work/time"
[[ $turns -gt 0 && -n $took ]] || { echo "batch_bench_wine.sh: the batch did not play:" >&2; tail -5 "$work/log.txt" >&2; exit 1; }
if grep -q 'the batch stops after' "$work/log.txt"; then
  echo "batch_bench_wine.sh: $(grep 'the batch stops after' "$work/log.txt")" >&2
fi

awk -v level="$level" -v games="$games" -v played="$played" -v turns="$turns" -v took="$took" -v won="$won" \
    -v real="$real" -v user="$user" -v sys="$sys" -v hz="$tick_hz" -v xs=$((x1 - x0)) -v gm=$((g1 - g0)) -v ws=$((s1 - s0)) \
    -v xknown="${xserver_pid:+yes}" -v sknown="${server_pid:+yes}" 'BEGIN {
  per = 1000 / turns
  printf "level %s, %d games (%d played, %d won), wine: %d turns, %.3f s, %.1f games/s, %.3f ms/turn (whole run %.3f s, %.1f games/s); CPU ms/turn: batch %.3f, game %.3f, ",
    level, games, played, won, turns, took, played / took, took * per, real, played / real, (user + sys) * per, gm / hz * per
  if (sknown == "yes") printf "wineserver %.3f, ", ws / hz * per; else printf "wineserver ?, "
  if (xknown == "yes") printf "X server %.3f\n", xs / hz * per; else printf "X server ?\n"
}'
