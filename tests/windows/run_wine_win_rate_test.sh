#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The reads are right, not only fast: 200 beginner games by
# demineur-batch.exe under Wine, against the winmine.exe it starts, win as
# often as the classic engine does (82.8 % over 5000 games of the sim
# desktop, docs/benchmarks.md). The test accepts 148 to 183 wins of 200
# (74 % to 91.5 %): for a true rate of 82.8 % a count outside falls with a
# chance of about 1 in 1000; a fault that misreads a square now and then
# loses far more games than that.
#   run_wine_win_rate_test.sh MINGW_BUILD_DIR WINEPREFIX SOURCE_DIR
set -uo pipefail
build_dir=$1 prefix=$2 source_dir=$3
bin=$build_dir/bin
wine_test_name="windows win-rate test"
source "$source_dir/tests/windows/wine_env.sh"
require_wine_setup
require_programs "$bin" demineur-batch.exe winmine.exe

start=$SECONDS
prepare_wine_prefix "$prefix"
cd "$bin" || fail "no folder $bin"
wine_test_log=$build_dir/wine-win-rate.log
timeout -k 10 1200 wine demineur-batch.exe --games 200 --level beginner >"$wine_test_log" 2>&1
rc=$?
tr -d '\r' <"$wine_test_log" | grep -E '^(Won|Took|The game|[0-9]+ of)' | sed 's/^/  /'
[[ $rc -ne 124 ]] || fail "200 games did not end within 1200 s"
[[ $rc -eq 0 ]] || fail "demineur-batch.exe answered exit code $rc"
won=$(tr -d '\r' <"$wine_test_log" | sed -n 's/^Won \([0-9]*\) games out of 200 .*/\1/p')
[[ -n $won ]] || fail "no summary line 'Won N games out of 200'"
if tr -d '\r' <"$wine_test_log" | grep -q 'is abandoned'; then fail "a game was abandoned"; fi
[[ $won -ge 148 && $won -le 183 ]] || fail "$won games of 200 won, outside 148 to 183"
say "$won of 200 won; passed in $((SECONDS - start)) s"
