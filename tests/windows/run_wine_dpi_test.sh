#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A display at 144 dpi (150 %): in a Wine prefix of its own whose
# HKCU\Control Panel\Desktop LogPixels is 144, the display reports 144 dpi
# to a DPI-aware program, and demineur-batch.exe (DPI-unaware by its
# manifest, as winmine.exe) plays whole beginner games on the winmine.exe
# it starts, reading a 9 x 9 board.
#   run_wine_dpi_test.sh MINGW_BUILD_DIR WINEPREFIX SOURCE_DIR
# (WINEPREFIX is the other Wine tests' prefix; this test's is beside it.)
set -uo pipefail
build_dir=$1 prefix=$2-144dpi source_dir=$3
bin=$build_dir/bin
probe=$build_dir/capture_probe.exe
wine_test_name="windows 144 dpi test"
source "$source_dir/tests/windows/wine_env.sh"
require_wine_setup
require_programs "$bin" demineur-batch.exe winmine.exe

start=$SECONDS
prepare_wine_prefix "$prefix"
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 144 /f >/dev/null 2>&1 ||
  fail "could not set LogPixels"
wineserver -w
build_probe "$probe" "$source_dir" tests/windows/capture_probe.cpp src/platform/win32/win32_desktop.cpp -lgdi32 -luser32
dpi=$(wine "$probe" dpi 2>/dev/null | tr -d '\r')
say "  the display as a DPI-aware program sees it: $dpi"
[[ $dpi == "144 dpi" ]] || fail "the prefix's display should report 144 dpi, not '$dpi'"

cd "$bin" || fail "no folder $bin"
wine_test_log=$build_dir/wine-144dpi.log
timeout -k 10 300 wine demineur-batch.exe --games 3 --level beginner --trace >"$wine_test_log" 2>&1
rc=$?
[[ $rc -eq 0 ]] || fail "demineur-batch.exe answered exit code $rc"
lines=$(tr -d '\r' <"$wine_test_log")
grep -q '^Creating new 9 x 9 board$' <<<"$lines" || fail "the board was not read as 9 x 9"
[[ $(grep -c '^GetPlayState(): 10 mines left and 81 blanks (' <<<"$lines") -ge 3 ]] ||
  fail "each of the 3 games should start on an untouched 9 x 9 board"
if grep -qE 'cannot get symbol|is abandoned|the batch stops after' <<<"$lines"; then
  fail "the games were not played through"
fi
grep -E '^(Won|Took) ' <<<"$lines" | sed 's/^/  /'
say "passed in $((SECONDS - start)) s"
