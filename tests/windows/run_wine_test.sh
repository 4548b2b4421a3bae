#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Plays whole games under Wine through the real Win32 calls, on the display
# in DISPLAY (the test command's private Xvfb), in a Wine prefix of its own:
#  1. no game open: demineur-batch.exe starts winmine.exe (the Win32
#     stand-in next to it), chooses expert through the game's first menu
#     (read, as this Wine cannot read another process's menu, from the
#     identifiers the game publishes: docs/windows.md), and plays 3 games
#     through the window's pixels and clicks, each started by the game's
#     new-game command;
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
require_programs "$bin" demineur-batch.exe winmine.exe

start=$SECONDS
prepare_wine_prefix "$prefix"

build_probe "$probe" "$source_dir" tests/windows/window_probe.cpp
cd "$bin" || fail "no folder $bin"

# Plays GAMES games at LEVEL with demineur-batch.exe into the log LOG and
# checks from its trace that every game went through the pixels and the
# clicks, on a board of COLUMNS x ROWS squares with MINES mines.
#   play_games LOG GAMES LEVEL COLUMNS ROWS MINES
play_games() {
  wine_test_log=$1
  local games=$2 level=$3 columns=$4 rows=$5 mines=$6
  local play_start=$SECONDS rc
  timeout -k 10 300 wine demineur-batch.exe --games "$games" --level "$level" --trace >"$wine_test_log" 2>&1
  rc=$?
  say "  demineur-batch.exe ended with exit code $rc after $((SECONDS - play_start)) s"
  [[ $rc -ne 124 ]] || fail "the games did not end within 300 s"
  [[ $rc -eq 0 ]] || fail "demineur-batch.exe answered exit code $rc"

  local lines summary first_state turns snapshots new_games
  lines=$(tr -d '\r' <"$wine_test_log")
  summary=$(grep -E "^Won [0-9]+ games out of $games \\(" <<<"$lines") ||
    fail "no summary line 'Won N games out of $games'"
  if grep -q 'the batch stops after' <<<"$lines"; then fail "the batch stopped early"; fi
  grep -q "^Creating new $columns x $rows board\$" <<<"$lines" ||
    fail "the board was not read as $columns x $rows ($level)"
  # Every game starts on an untouched board: the first snapshot of each.
  new_games=$(grep -c "^GetPlayState(): $mines mines left and $((columns * rows)) blanks (" <<<"$lines")
  [[ $new_games -ge $games ]] ||
    fail "$games games should each start with $mines mines left and $((columns * rows)) blanks, $new_games did"
  first_state=$(grep -m1 '^GetPlayState(): ' <<<"$lines") || fail "no board snapshot in the trace"
  [[ $first_state == "GetPlayState(): $mines mines left and $((columns * rows)) blanks ("* ]] ||
    fail "the first snapshot should read $mines mines left and $((columns * rows)) blanks, not: $first_state"
  turns=$(grep -c '^Queue executed!$' <<<"$lines")
  [[ $turns -ge 1 ]] || fail "the trace shows no move sent"
  if grep -q 'cannot get symbol' <<<"$lines"; then fail "some squares could not be read from the pixels"; fi
  if grep -q 'is abandoned' <<<"$lines"; then fail "the game was abandoned instead of played to its end"; fi
  snapshots=$(grep -c '^GetPlayState(): ' <<<"$lines")
  say "  $turns turns of moves sent, $snapshots board snapshots read from the pixels"
  say "  $summary"
}

count_windows() { wine "$probe" count "$1" 2>/dev/null | tr -d '\r'; }

say "1. no game open: wine demineur-batch.exe --games 3 --level expert --trace (it starts winmine.exe)"
[[ $(count_windows Minesweeper) == 0 ]] || fail "a game window is open before the batch"
play_games "$build_dir/wine-game-started.log" 3 expert 30 16 99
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
  say "  this Wine refuses the menu calls on another process's menu: the level and the new games went through"
  say "  the command identifiers the game publishes beside its menu; real Windows reads the menu itself"
else
  say "  the menu calls answer here: the level and the new games went through the game's menu"
fi
wineserver -k 2>/dev/null

say "2. a game open as \"Démineur\": wine demineur-batch.exe --games 1 --level beginner --trace (it finds it)"
wine winmine.exe --title "Démineur" --seed 20240607 >"$build_dir/wine-winmine.log" 2>&1 &
wine "$probe" wait "Démineur" >/dev/null 2>&1 || fail "winmine.exe --title Démineur showed no window"
play_games "$build_dir/wine-game-found.log" 1 beginner 9 9 10
started=$(count_windows Minesweeper)
[[ $started == 0 ]] || fail "the batch started a game instead of taking the open \"Démineur\" window"

say "passed in $((SECONDS - start)) s"
