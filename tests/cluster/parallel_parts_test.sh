#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# scripts/strength-parallel.sh on this machine (GNU parallel's sshlogin ':',
# the same path as over ssh but without it): a run in 4 parts, brought back
# on each part's standard output and merged, gives the whole run's figures
# to the digit, for demineur_strength and demineur-batch alike; a run whose
# parts fail says so and merges nothing.
#
# usage: tests/cluster/parallel_parts_test.sh BIN_DIR SOURCE_DIR
set -euo pipefail

bin=${1:?usage: parallel_parts_test.sh BIN_DIR SOURCE_DIR}
src=${2:?usage: parallel_parts_test.sh BIN_DIR SOURCE_DIR}
command -v parallel >/dev/null ||
  { echo "FAIL: GNU parallel not found (scripts/install-deps.sh --cluster)" >&2; exit 1; }
# shellcheck source=cluster_test_setup.sh
source "$(dirname "$0")/cluster_test_setup.sh"
run_parts()
{
  timeout 600 "$src/scripts/strength-parallel.sh" "$@"
}

# demineur_strength: the counted columns of the table, and every game's outcome.
strength=(1200 31 --engine strong --levels beginner)
"$bin/demineur_strength" "${strength[@]}" --jobs 2 --results whole.res >whole.txt
run_parts -n 4 -S 2/: -o strength -- "$bin/demineur_strength" "${strength[@]}" >printed.txt 2>parallel.err ||
  fail "strength-parallel.sh failed: $(cat parallel.err)"
diff <(cut -d '|' -f 1-8 whole.txt) <(cut -d '|' -f 1-8 strength/merged.txt) ||
  fail "the merged table differs from the whole run's (above)"
grep -q '^| beginner | 1200 |' strength/merged.txt || fail "no row of 1200 games: $(cat strength/merged.txt)"
cmp whole.res strength/results.txt || fail "the merged outcomes differ from the whole run's"
cmp printed.txt strength/merged.txt || fail "the script did not print the merged table"
[[ $(grep -c '	:	' strength/joblog.txt) -eq 4 ]] || fail "the job log does not hold 4 parts: $(cat strength/joblog.txt)"

# demineur-batch: its summary, line for line.
batch=(--desktop sim --games 300 --seed 8 --level intermediate --engine strong)
"$bin/demineur-batch" "${batch[@]}" --jobs 2 >whole-summary.txt
run_parts -n 4 -S 2/: -o batch -- "$bin/demineur-batch" "${batch[@]}" >/dev/null 2>parallel.err ||
  fail "strength-parallel.sh failed on demineur-batch: $(cat parallel.err)"
cmp whole-summary.txt batch/merged.txt || fail "the merged summary differs: $(diff whole-summary.txt batch/merged.txt)"

# Parts that fail: no figures, and a non-zero exit.
status=0
run_parts -n 4 -S 2/: -o bad -- "$bin/demineur_strength" 100 1 --levels none >/dev/null 2>bad.err || status=$?
[[ $status -eq 1 ]] || fail "a run whose parts all fail gave exit status $status, not 1"
grep -q 'parts failed' bad.err || fail "no word of the failed parts: $(cat bad.err)"
[[ ! -e bad/merged.txt ]] || fail "failed parts were merged"

finish
