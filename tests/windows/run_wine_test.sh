#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Plays whole games under Wine through the real Win32 calls, on the display
# in DISPLAY (the test command's private Xvfb), in a Wine prefix of its own:
#  1. no game open: demineur-batch.exe starts winmine.exe (the Win32
#     stand-in next to it), reads the window's pixels and clicks until the
#     game is won or lost;
#  2. a game already open under the French title "Démineur": the batch
#     finds it (its title read as Windows-1252 bytes) and starts none.
#   run_wine_test.sh MINGW_BUILD_DIR WINEPREFIX SOURCE_DIR
set -uo pipefail
build_dir=$1 prefix=$2 source_dir=$3
bin=$build_dir/bin
probe=$build_dir/window_probe.exe
wine_test_name="windows wine test"
source "$source_dir/tests/windows/wine_env.sh"
require_wine_setup
for program in demineur-batch.exe winmine.exe; do
  [[ -f $bin/$program ]] || fail "$bin/$program is missing (the windows_cross_build test builds it)"
done

start=$SECONDS
prepare_wine_prefix "$prefix"

x86_64-w64-mingw32-g++ -std=c++20 -O1 -static -Wall -Wextra -Wpedantic -Werror -I"$source_dir/src" \
  -o "$probe" "$source_dir/tests/windows/window_probe.cpp" || fail "building the window probe"
cd "$bin" || fail "no folder $bin"

# Plays one game with demineur-batch.exe into the log $1 and checks from
# its trace that the whole game went through the pixels and the clicks.
play_one_game() {
  wine_test_log=$1
  local play_start=$SECONDS rc
  timeout -k 10 300 wine demineur-batch.exe --games 1 --level beginner --trace >"$wine_test_log" 2>&1
  rc=$?
  say "  demineur-batch.exe ended with exit code $rc after $((SECONDS - play_start)) s"
  [[ $rc -ne 124 ]] || fail "the game did not end within 300 s"
  [[ $rc -eq 0 ]] || fail "demineur-batch.exe answered exit code $rc"

  local lines summary first_state turns snapshots
  lines=$(tr -d '\r' <"$wine_test_log")
  summary=$(grep -E '^Won [01] games out of 1 \(' <<<"$lines") || fail "no summary line 'Won N games out of 1'"
  grep -q '^Creating new 9 x 9 board$' <<<"$lines" || fail "the board was not read as 9 x 9 (beginner)"
  # The first snapshot is of the untouched board the stand-in opens with.
  first_state=$(grep -m1 '^GetPlayState(): ' <<<"$lines") || fail "no board snapshot in the trace"
  [[ $first_state == "GetPlayState(): 10 mines left and 81 blanks ("* ]] ||
    fail "the first snapshot should read 10 mines left and 81 blanks, not: $first_state"
  turns=$(grep -c '^Queue executed!$' <<<"$lines")
  [[ $turns -ge 1 ]] || fail "the trace shows no move sent"
  if grep -q 'cannot get symbol' <<<"$lines"; then fail "some squares could not be read from the pixels"; fi
  if grep -q 'is abandoned' <<<"$lines"; then fail "the game was abandoned instead of played to its end"; fi
  snapshots=$(grep -c '^GetPlayState(): ' <<<"$lines")
  say "  $turns turns of moves sent, $snapshots board snapshots read from the pixels"
  say "  $summary"
}

count_windows() { wine "$probe" count "$1" 2>/dev/null | tr -d '\r'; }

say "1. no game open: wine demineur-batch.exe --games 1 --level beginner --trace (it starts winmine.exe)"
[[ $(count_windows Minesweeper) == 0 ]] || fail "a game window is open before the batch"
play_one_game "$build_dir/wine-game-started.log"
started=$(count_windows Minesweeper)
[[ $started == 1 ]] || fail "the batch should have started exactly one winmine.exe, found $started game windows"

# What this Wine answers to the menu calls, from another process, on the
# game still open; and the client area of every level.
wine "$probe" check Minesweeper >"$build_dir/wine-probe.log" 2>&1
probe_rc=$?
probe_output=$(tr -d '\r' <"$build_dir/wine-probe.log")
sed 's/^/  /' <<<"$probe_output"
[[ $probe_rc -eq 0 ]] || fail "the game window's client area is not the size the screen reading expects"
if grep -qE 'GetSubMenu\(menu bar, 0\) -> 0|GetMenuItemID\(first menu, [0-9]\) -> 4294967295' <<<"$probe_output"; then
  say "  this Wine refuses the menu calls on another process's menu: SelectGameMenuItem and NewGame answered"
  say "  MSI_ERROR, so the batches play the game winmine.exe opened with (beginner); real Windows allows them"
else
  say "  the menu calls answer here: the level and the new game went through the game's menu"
fi
wineserver -k 2>/dev/null

say "2. a game open as \"Démineur\": wine demineur-batch.exe --games 1 --level beginner --trace (it finds it)"
wine winmine.exe --title "Démineur" --seed 20240607 >"$build_dir/wine-winmine.log" 2>&1 &
wine "$probe" wait "Démineur" >/dev/null 2>&1 || fail "winmine.exe --title Démineur showed no window"
play_one_game "$build_dir/wine-game-found.log"
started=$(count_windows Minesweeper)
[[ $started == 0 ]] || fail "the batch started a game instead of taking the open \"Démineur\" window"

say "passed in $((SECONDS - start)) s"
