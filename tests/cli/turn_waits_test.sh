#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# How often an expert turn of demineur-batch waits on the X server, counted
# by tests/support/x_latency_proxy.py (no delay) between a private Xvfb and
# both programs. The floor of a turn is two waits: the clicks and the repaint
# request go out together and the game's answer comes back (one), then one
# picture (one). The batch's waits over its games may exceed two a turn only
# by what finding the game and starting each game cost, a fixed allowance.
#   turn_waits_test.sh BATCH_EXE WINMINE_EXE PROXY_PY
set -euo pipefail
batch_exe=$1 winmine_exe=$2 proxy_py=$3
games=5
floor_per_turn=2
# Connecting, claiming the player, the search for the game (its title, its
# face) and its placement (about 90 waits); then per game the new game's
# command, the reading of its size and the second look at a finished
# game's face (about 12).
allowance_start=100
allowance_per_game=20

work=$(mktemp -d)
xvfb_pid="" proxy_pid="" game_pid=""
cleanup() {
  for pid in $game_pid $proxy_pid $xvfb_pid; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "turn waits: FAIL: $*" >&2; exit 1; }

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do [[ -s "$work/display" ]] && break; sleep 0.1; done
server=":$(head -1 "$work/display")"
[[ "$server" != ":" ]] || fail "Xvfb did not start"

python3 "$proxy_py" "$server" 0 "$work/waits" >"$work/proxy.out" &
proxy_pid=$!
for _ in $(seq 300); do [[ -s "$work/proxy.out" ]] && break; sleep 0.1; done
display=$(head -1 "$work/proxy.out")
[[ -n "$display" ]] || fail "the proxy did not start"

# The game first, so that its connection is the proxy's first and the
# batch's the second; it is looked for on the server itself.
DISPLAY=$display "$winmine_exe" --level expert &
game_pid=$!
for _ in $(seq 100); do
  DISPLAY=$server xwininfo -root -tree 2>/dev/null | grep -q '"Minesweeper"' && break
  sleep 0.1
done

DISPLAY=$display "$batch_exe" --level expert --games "$games" --trace >"$work/trace" 2>&1 ||
  fail "the batch failed: $(tail -3 "$work/trace")"
kill "$proxy_pid"
wait "$proxy_pid" || true
proxy_pid=""
[[ -s "$work/waits" ]] || fail "the proxy wrote no counts"

turns=$(grep -c '^GetPlayState(): ' "$work/trace" || true)
batch_waits=$(awk '$1 == 1 { print $2 }' "$work/waits")
[[ -n "$batch_waits" && "$turns" -gt 0 ]] || fail "no turn played ($turns turns, waits: $(cat "$work/waits"))"
bound=$((floor_per_turn * turns + allowance_start + allowance_per_game * games))
echo "$games expert games, $turns turns: the batch waited on the server $batch_waits times (bound $bound)"
[[ "$batch_waits" -le "$bound" ]] || fail "more waits than $floor_per_turn a turn and the allowance"
