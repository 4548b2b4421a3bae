#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A long demineur-batch on the current display, sampled while it plays: the
# memory and open files of the batch and of the game it started, their X
# resources, the shared-memory segments and the top-level windows on the
# server. Whatever grows with the number of games shows here as a column
# that climbs from one sample to the next.
#
#   scripts/with-xvfb.sh bench/x11/soak.sh BIN_DIR LEVEL GAMES [--openbox] [SAMPLES_CSV]
#
# BIN_DIR holds demineur-batch and winmine.exe (a Release build). The batch
# starts its own game, as it does for a user. One sample every 2 s goes to
# SAMPLES_CSV (default: standard error); the last lines on standard output
# give each column's least and greatest value from game 20 on, the batch's
# summary and what was left running. Needs xrestop (Debian
# package of that name, for this check only).
set -euo pipefail

if [[ $# -lt 3 ]]; then
  echo "usage: soak.sh BIN_DIR LEVEL GAMES [--openbox] [SAMPLES_CSV]" >&2
  exit 2
fi
bin=$1 level=$2 games=$3
shift 3
openbox=no samples=/dev/stderr
for option in "$@"; do
  case $option in
    --openbox) openbox=yes ;;
    -*) echo "soak.sh: unknown option $option" >&2; exit 2 ;;
    *) samples=$option ;;
  esac
done
[[ -n ${DISPLAY:-} ]] || { echo "soak.sh: no DISPLAY (run it under scripts/with-xvfb.sh)" >&2; exit 1; }
command -v xrestop >/dev/null || { echo "soak.sh: xrestop is not installed (apt-get install xrestop)" >&2; exit 1; }

work=$(mktemp -d)
batch_pid='' wm_pid='' last_game_pid=''
cleanup() {
  [[ -n $batch_pid ]] && kill "$batch_pid" 2>/dev/null && wait "$batch_pid" 2>/dev/null
  [[ -n $wm_pid ]] && kill "$wm_pid" 2>/dev/null && wait "$wm_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

if [[ $openbox == yes ]]; then
  # shellcheck source=bench/x11/start_openbox.sh
  source "$(dirname "$0")/start_openbox.sh"
  start_openbox "$bin" soak.sh
fi

rss_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$1/status" 2>/dev/null || echo 0; }
open_files() { ls "/proc/$1/fd" 2>/dev/null | wc -l; }
# windows,GCs,pixmaps,bytes of the X client whose process is $1, or with
# $1 = others, summed over the clients xrestop names no process for, but
# for the server's own and xrestop's: the batch and the window manager.
x_resources() {
  awk -v pid="$1" '
    /^[0-9]+ - / {
      if (pid == "others") mine = ($0 ~ /PID: *\? / && $0 !~ /xrestop/)
      else mine = ($0 ~ ("PID: *" pid " "))
    }
    mine && /res_base/ && $3 == "0" { mine = 0 }
    mine && /windows/ { w += $3 } mine && /GCs/ { g += $3 } mine && /pixmaps/ { p += $3 }
    mine && /total bytes/ { sub("~", "", $4); b += $4 }
    END { printf "%s,%s,%s,%s", w + 0, g + 0, p + 0, b + 0 }' "$work/xrestop"
}
# Shared-memory segments made by the batch or the game.
shm_segments() { ipcs -m -p | awk -v a="$1" -v b="$2" '$3 == a || $3 == b' | wc -l; }

"$bin/demineur-batch" --level "$level" --games "$games" --csv "$work/rows.csv" >"$work/log" 2>&1 &
batch_pid=$!
start=$(date +%s)
echo "seconds,games,batch_rss_kb,batch_fds,game_rss_kb,game_fds,game_x_windows,game_x_gcs,game_x_pixmaps,game_x_bytes,batch_and_wm_x_windows,batch_and_wm_x_gcs,batch_and_wm_x_pixmaps,batch_and_wm_x_bytes,shm_segments,top_level_windows,batch_children" >"$samples"
while kill -0 "$batch_pid" 2>/dev/null; do
  sleep 2
  kill -0 "$batch_pid" 2>/dev/null || break
  game_pid=$(pgrep -P "$batch_pid" -x winmine.exe | head -1 || true)
  [[ -n $game_pid ]] && last_game_pid=$game_pid
  xrestop -b -m 1 >"$work/xrestop" 2>/dev/null || true
  played=$(($(wc -l <"$work/rows.csv" 2>/dev/null || echo 1) - 1))
  printf '%s,%s,%s,%s,%s,%s,%s,%s,%s,%s,%s\n' $(($(date +%s) - start)) "$played" \
    "$(rss_kb "$batch_pid")" "$(open_files "$batch_pid")" \
    "$(rss_kb "${game_pid:-0}")" "$(open_files "${game_pid:-0}")" "$(x_resources "${game_pid:-0}")" \
    "$(x_resources others)" "$(shm_segments "$batch_pid" "${game_pid:-0}")" \
    "$(xwininfo -root -children | grep -c '^ *0x' || true)" "$(ps -o pid= --ppid "$batch_pid" | wc -l)" >>"$samples"
done
status=0
wait "$batch_pid" || status=$?
batch_pid=''

echo "exit $status after $(($(date +%s) - start)) s: $(grep -E '^(Won|Took)' "$work/log" | tr '\n' ' ')"
if [[ $samples != /dev/stderr ]]; then
  # Each column's least and greatest value over the samples from game 20 on
  # (the first games still fill caches and the server's image buffers).
  awk -F, 'NR == 1 { for (i = 1; i <= NF; i++) names[i] = $i; next }
    $2 >= 20 { n++; for (i = 3; i <= NF; i++) {
      if (n == 1 || $i < low[i]) low[i] = $i
      if (n == 1 || $i > high[i]) high[i] = $i } }
    END {
      if (!n) { print "no sample after game 20"; exit }
      printf "%d samples from game 20 on, least..greatest:\n", n
      for (i = 3; i in names; i++) printf "  %s: %s..%s%s\n", names[i], low[i], high[i], (low[i] == high[i] ? "" : "  (varies)")
    }' "$samples"
fi
# The game outlives the batch that started it, as it does for a user.
if [[ -n $last_game_pid ]] && kill -0 "$last_game_pid" 2>/dev/null; then
  echo "the game the batch started (process $last_game_pid) still runs; its children left: $(ps -o pid= --ppid "$last_game_pid" | wc -l)"
fi
echo "top-level windows now: $(xwininfo -root -children | grep -c '^ *0x' || true); zombies on this machine: $(ps -eo stat= | grep -c '^Z' || true)"
