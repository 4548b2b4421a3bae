#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The window demineur.exe under Wine, on the display in DISPLAY (the test
# command's private Xvfb), looked at from another process by form_probe.exe
# through the real Win32 calls:
#  1. every control is the one of the layout table (class, text, place,
#     size, settings, tab order, docking);
#     and the games field settles what is typed into it (xdotool's real
#     keys) when it loses the focus: 2000 gives 1000, 0 gives 1, letters
#     are refused; "1000" typed shows whole, clear of the arrows; Ctrl+A
#     selects the whole text of either field, so what is typed next
#     replaces it; the caption "Partie 1000/1000" (set as the batch sets
#     it, WM_SETTEXT) widens its label to its text and shows whole on the
#     screen;
#  2. 1 game: "Jouer !" starts winmine.exe, plays a game through its
#     pixels and clicks, and the log holds the batch's first line (what it
#     plays), the trace and the summary, the first line and the summary
#     wrapped to the log's width; the
#     caption reads "Partie 1/1", shows whole, and the progress bar is full;
#     the log is copied, whole through its context menu and one line by
#     Ctrl+C (xdotool's real clicks and keys), and the clipboard read back;
#  3. the regional settings give a comma as decimal separator, the game is
#     closed, the window started again, and 10 expert games with the
#     strong engine ("Moteur fort" checked, named by the batch's first
#     line, its opening corner in the trace): the game is
#     started again, set to expert and started anew for each game through
#     its first menu (under this Wine, from the identifiers the game
#     publishes: docs/windows.md); the summary speaks of 10 games, with
#     commas; the caption "Partie 10/10" shows whole on the screen (its
#     label as wide as its text, and drawn whole, not over its old text).
#     (This Wine reads the regional settings once per process, so the
#     window's re-reading on WM_SETTINGCHANGE cannot be seen here.)
#   run_wine_window_test.sh MINGW_BUILD_DIR WINEPREFIX SOURCE_DIR
set -uo pipefail
build_dir=$1 prefix=$2 source_dir=$3
bin=$build_dir/bin
probe=$build_dir/form_probe.exe
out=$build_dir/wine-window
wine_test_name="windows window test"
source "$source_dir/tests/windows/wine_env.sh"
require_wine_setup xdotool
require_programs "$bin" demineur.exe winmine.exe

start=$SECONDS
prepare_wine_prefix "$prefix"

build_probe "$probe" "$source_dir" tests/windows/form_probe.cpp src/app/form_layout.cpp src/app/window_place.cpp \
  -lcomctl32 -lgdi32
cd "$bin" || fail "no folder $bin"
mkdir -p "$out"

probe() { wine "$probe" "$@" 2>/dev/null | tr -d '\r'; }
count_games() {
  wine "$build_dir/window_probe.exe" count Minesweeper 2>/dev/null | tr -d '\r'
}
build_probe "$build_dir/window_probe.exe" "$source_dir" tests/windows/window_probe.cpp
[[ $(count_games) == 0 ]] || fail "a game window is open before the test"

start_window() {
  say "starting demineur.exe"
  wine demineur.exe >"$out/demineur.log" 2>&1 &
  demineur_pid=$!
}
close_window() {
  say "closing the window"
  probe close Form1 || fail "the window did not close"
  wait "$demineur_pid"
  local rc=$?
  [[ $rc -eq 0 ]] || fail "demineur.exe ended with exit code $rc"
}

# The prefix is kept from run to run: its regional settings start with a point.
trap 'probe decimal . >/dev/null; wineserver -k 2>/dev/null' EXIT
probe decimal . || fail "could not set the decimal separator"
start_window

say "1. the controls against the layout table"
wine_test_log=$out/layout.txt
probe layout >"$wine_test_log"
layout_rc=${PIPESTATUS[0]}
sed 's/^/  /' "$wine_test_log"
[[ $layout_rc -eq 0 ]] || fail "the window differs from its layout (see above)"

say "   the games field: typed, then the focus moved to the name field"
read -r sx sy sw sh < <(probe screen SpinEdit1)
read -r ex ey ew eh < <(probe screen Edit1)
[[ -n ${sh:-} && -n ${eh:-} ]] || fail "the fields' places on the screen could not be read"
for typed_settled in 2000:1000 0:1 -5:1 abc:1 250:250 1x2:12; do
  typed=${typed_settled%%:*} settled=${typed_settled##*:}
  xdotool mousemove $((sx + 5)) $((sy + sh / 2)) click 1 key End BackSpace BackSpace BackSpace BackSpace BackSpace
  xdotool type -- "$typed"
  xdotool mousemove $((ex + 5)) $((ey + eh / 2)) click 1
  shown=$(probe text SpinEdit1)
  say "     typed '$typed': the field shows '$shown'"
  [[ $shown == "$settled" ]] || fail "typing '$typed' into the games field should leave '$settled', not '$shown'"
done

say "   the games field: 1000 typed shows whole; Ctrl+A, then 10 typed, gives 10"
xdotool mousemove $((sx + 5)) $((sy + sh / 2)) click 1 key End BackSpace BackSpace BackSpace BackSpace BackSpace
xdotool type -- 1000
probe field SpinEdit1 || fail "the games field does not show the whole of 1000 (see above)"
xdotool key ctrl+a
xdotool type -- 10
xdotool mousemove $((ex + 5)) $((ey + eh / 2)) click 1
shown=$(probe text SpinEdit1)
[[ $shown == 10 ]] || fail "Ctrl+A then 10 in the games field should leave '10', not '$shown'"
say "   the name field: Ctrl+A, then Nom typed, gives Nom"
xdotool key ctrl+a
xdotool type -- Nom
shown=$(probe text Edit1)
[[ $shown == Nom ]] || fail "Ctrl+A then Nom in the name field should leave 'Nom', not '$shown'"

say "   the caption at its widest, Partie 1000/1000"
wine_test_log=$out/caption.txt
probe caption Label5 "Partie 1000/1000" >"$wine_test_log"
caption_rc=${PIPESTATUS[0]}
sed 's/^/  /' "$wine_test_log"
[[ $caption_rc -eq 0 ]] || fail "the caption Partie 1000/1000 does not show whole"

# Plays a batch of $1 games (at the level of the radio item $2 when given)
# through the window into $out/play-$1.txt.
play() {
  wine_test_log=$out/play-$1.txt
  local play_start=$SECONDS
  probe play "$@" >"$wine_test_log" || fail "the batch of $1 games did not end with a summary"
  say "  the batch ended after $((SECONDS - play_start)) s; $(grep -c '^log: ' "$wine_test_log") new log lines"
}
expect_line() { grep -qE "$1" "$wine_test_log" || fail "expected a line matching: $1"; }

say "2. games 1, \"Jouer !\" (no game open: the window starts winmine.exe)"
play 1
[[ $(count_games) == 1 ]] || fail "pressing \"Jouer !\" should have started one winmine.exe"
expect_line '^log: Creating new 9 x 9 board$'
expect_line '^log: GetPlayState\(\): 10 mines left and 81 blanks \('
expect_line '^log: Queue executed!$'
expect_line '^line: === Batch of 1 games at beginner level, classic engine ===$'
expect_line '^line: Won [01] games out of 1 \([0-9]+\.[0-9]{2} %\)$'
expect_line '^line: Took [0-9]+\.[0-9]{3} seconds to play 1 games \('
expect_line '^field: 1$'
expect_line '^caption: Partie 1/1$'
expect_line '^caption shown: whole$'
expect_line '^progress: 1 of 0\.\.1$'
lines=$(grep -c '^log: ' "$wine_test_log")
expect_line "^selected: $((lines - 1)) of $lines\$"
grep -E '^log: (=== |Won|Took|Fastest|Slowest|[0-9]+ of [0-9]+ |    [^ ])' "$wine_test_log" | sed 's/^/  /'
# The batch's first line and its summary are wrapped to the log's width
# ("Took ..." is wider than the log); the log scrolls sideways to its
# longest line of play.
read -r width extent < <(sed -n 's/^log width: \([0-9]*\), scrolls to \([0-9]*\)$/\1 \2/p' "$wine_test_log")
first=$(sed -n 's/^widest first line: //p' "$wine_test_log")
summary=$(sed -n 's/^widest summary row: //p' "$wine_test_log")
[[ -n $width && -n $first && -n $summary && $first -le $width && $summary -le $width ]] ||
  fail "the first line (${first:-?} pixels) and the summary (${summary:-?}) should fit the log (${width:-?})"
grep -A1 '^log: Took ' "$wine_test_log" | tail -n 1 | grep -q '^log:     [^ ]' ||
  fail "the Took line should be wrapped on rows that go on indented"
say "  the log is $width pixels wide and scrolls to $extent; its widest summary row is $summary pixels"

say "  copying the log: \"Copier tout le journal\" from its context menu, then Ctrl+C on a line"
probe close Minesweeper || fail "the game window did not close" # it stands over the log
read -r x y w h < <(probe screen log)
[[ -n ${h:-} ]] || fail "the log's place on the screen could not be read"
wine_test_log=$out/copied.txt
xdotool mousemove $((x + w - 80)) $((y + 20)) click 3
sleep 0.5
xdotool key Down Down Return
probe copied all >"$wine_test_log" || fail "the clipboard does not hold the whole log"
sed 's/^/  /' "$wine_test_log"
xdotool mousemove $((x + w - 80)) $((y + 19)) click 1
sleep 0.3
xdotool key ctrl+c
probe copied selected >"$wine_test_log" || fail "Ctrl+C did not copy the selected line"
sed 's/^/  /' "$wine_test_log"

say "3. a comma as decimal separator, the game closed, the window started again, games 10, expert, strong engine"
close_window
probe close Minesweeper || fail "the game window did not close"
[[ $(count_games) == 0 ]] || fail "the game window is still open"
probe decimal , || fail "could not change the decimal separator"
start_window
play 10 2 strong
[[ $(count_games) == 1 ]] || fail "the second batch should have started winmine.exe again"
if grep -q 'the batch stops after' "$wine_test_log"; then fail "the batch stopped before its 10 games"; fi
if grep -q 'is abandoned' "$wine_test_log"; then fail "a game was abandoned instead of played to its end"; fi
expect_line '^log: Creating new 30 x 16 board$'
[[ $(grep -c '^log: GetPlayState(): 99 mines left and 480 blanks (' "$wine_test_log") -ge 10 ]] ||
  fail "each of the 10 games should start on an untouched expert board"
expect_line '^line: === Batch of 10 games at expert level, strong engine ===$'
expect_line '^log: First move: ' # the strong engine's opening corner
expect_line '^line: Won ([0-9]|10) games out of 10 \([0-9]+,[0-9]{2} %\)$'
expect_line '^line: Took [0-9]+,[0-9]{3} seconds to play 10 games \('
expect_line '^line: ([0-9]|10) of ([0-9]|10) \([0-9]+,[0-9]%\) losses occurred within the first 10 moves$'
expect_line '^caption: Partie 10/10$'
grep -E '^caption' "$wine_test_log" | sed 's/^/  /'
expect_line '^caption shown: whole$'
expect_line '^progress: 10 of 0\.\.10$'
lines=$(grep -c '^log: ' "$wine_test_log")
expect_line "^selected: $((lines - 1)) of $lines\$"
grep -E '^line: (===|The game|Won|Took|[0-9]+ of [0-9]+ )' "$wine_test_log" | sed 's/^/  /'
close_window
say "passed in $((SECONDS - start)) s"
