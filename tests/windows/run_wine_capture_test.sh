#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Win32Desktop's one image per change against the plain calls, under Wine,
# on the display in DISPLAY (the test command's private Xvfb), with
# capture_probe.exe (tests/windows/capture_probe.cpp):
#  1. a winmine.exe of a fixed seed: every square, the counter, the face and
#     a grid of points in many states (each level new, a square opened,
#     flags, lost, F2, partly off the screen, partly under another window)
#     read through the desktop and with one GetPixel each answer the same;
#     a click, a key and a move sent after a capture show in the next
#     reading; a reading with nothing changed takes no image;
#  2. a won game: beginner games played by demineur-batch.exe on that
#     window until one is won, then the same comparison.
#   run_wine_capture_test.sh MINGW_BUILD_DIR WINEPREFIX SOURCE_DIR
set -uo pipefail
build_dir=$1 prefix=$2 source_dir=$3
bin=$build_dir/bin
probe=$build_dir/capture_probe.exe
wine_test_name="windows capture test"
source "$source_dir/tests/windows/wine_env.sh"
require_wine_setup
require_programs "$bin" demineur-batch.exe winmine.exe

start=$SECONDS
prepare_wine_prefix "$prefix"
build_probe "$probe" "$source_dir" tests/windows/capture_probe.cpp src/platform/win32/win32_desktop.cpp -lgdi32 -luser32
cd "$bin" || fail "no folder $bin"

say "1. winmine.exe --seed 20240607: the states of each level"
wine winmine.exe --seed 20240607 >"$build_dir/wine-capture-winmine.log" 2>&1 &
wine_test_log=$build_dir/wine-capture-states.log
timeout -k 10 300 wine "$probe" states >"$wine_test_log" 2>&1
rc=$?
tr -d '\r' <"$wine_test_log" | sed 's/^/  /'
[[ $rc -eq 0 ]] || fail "the image and the plain calls differ, or a change did not show (exit code $rc)"
states=$(tr -d '\r' <"$wine_test_log" | grep -c ' 0 differ; ')
[[ $states -ge 18 ]] || fail "only $states states were compared"
grep -q 'partly off the screen: .*, [1-9][0-9]* off the screen), 0 differ' <(tr -d '\r' <"$wine_test_log") ||
  fail "no point off the screen was compared"

say "2. a won game: beginner games by demineur-batch.exe on the same window until one is won"
won=no
for attempt in 1 2 3 4 5 6 7 8; do
  wine_test_log=$build_dir/wine-capture-batch.log
  timeout -k 10 120 wine demineur-batch.exe --games 1 --level beginner >"$wine_test_log" 2>&1 ||
    fail "demineur-batch.exe failed"
  wine_test_log=$build_dir/wine-capture-after.log
  timeout -k 10 60 wine "$probe" compare "after game $attempt" >"$wine_test_log" 2>&1
  rc=$?
  tr -d '\r' <"$wine_test_log" | sed 's/^/  /'
  [[ $rc -eq 0 ]] || fail "the image and the plain calls differ after game $attempt"
  if tr -d '\r' <"$wine_test_log" | grep -q ', face 1, '; then
    won=yes
    break
  fi
done
[[ $won == yes ]] || fail "no game of 8 was won (the engine wins about 4 in 5 on beginner)"
say "passed in $((SECONDS - start)) s"
