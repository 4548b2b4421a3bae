#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A seeded run played in parts (--shard K/N) and merged by
# demineur_strength --merge gives the whole run's figures to the digit:
# demineur_strength's table and outcomes, demineur-batch's summary and rows.
# Parts that do not make one whole run are refused, each with its reason.
#
# usage: tests/cluster/merge_parts_test.sh BIN_DIR SOURCE_DIR
set -euo pipefail

bin=${1:?usage: merge_parts_test.sh BIN_DIR SOURCE_DIR}
src=${2:?usage: merge_parts_test.sh BIN_DIR SOURCE_DIR}
merge=("$bin/demineur_strength" --merge)
# shellcheck source=cluster_test_setup.sh
source "$(dirname "$0")/cluster_test_setup.sh"
# The columns that are counted, not measured: level, games, won, win rate
# and interval, moves by kind.
counted()
{
  cut -d '|' -f 1-8 "$@"
}

# ---- demineur_strength: a whole run against three parts -----------------------
run=(240 77 --engine strong --levels beginner,intermediate)
"$bin/demineur_strength" "${run[@]}" --jobs 1 --results whole.res --part whole.part >whole.txt
"$bin/demineur_strength" "${run[@]}" --shard 1/3 --jobs 2 --part p1.part >/dev/null
# A part on standard output (as GNU parallel brings it back), its table on standard error.
"$bin/demineur_strength" "${run[@]}" --shard 2/3 --part - >p2.part 2>p2.table
"$bin/demineur_strength" "${run[@]}" --shard 3/3 --part p3.part --results p3.res >p3.txt
grep -q '^| intermediate | 80 |' p2.table || fail "part 2's table is not on standard error: $(cat p2.table)"
grep -q '^| intermediate | 80 |' p3.txt || fail "part 3 did not play 80 games per level: $(cat p3.txt)"
# Part 3's outcomes are the last third of the whole run's.
[[ "$(sed -n 's/^intermediate //p' p3.res)" == "$(sed -n 's/^intermediate //p' whole.res | cut -c 161-)" ]] ||
  fail "part 3 did not play the whole run's games 161 to 240"

"${merge[@]}" --results merged.res p3.part p1.part p2.part >merged.txt 2>/dev/null
diff <(counted whole.txt) <(counted merged.txt) || fail "the merged table differs from the whole run's (above)"
[[ $(grep -c '^| [a-z]* | 240 |' merged.txt) -eq 2 ]] || fail "the merged table has not one row of 240 games per level"
cmp whole.res merged.res || fail "the merged outcomes differ from the whole run's"
# The whole run's own part merges into its own table, decision times
# included (the run and the merge print them from the same counts).
"${merge[@]}" whole.part >whole-merged.txt 2>/dev/null
diff <(cut -d '|' -f 1-8,10- whole.txt) <(cut -d '|' -f 1-8,10- whole-merged.txt) ||
  fail "a whole run's part does not give its table (above)"

# ---- demineur-batch: the summary of a whole run against three CSV parts ---------
batch=(--desktop sim --games 300 --seed 5 --level beginner --engine strong)
"$bin/demineur-batch" "${batch[@]}" --jobs 1 --csv whole.csv >whole-summary.txt
for k in 1 2 3; do "$bin/demineur-batch" "${batch[@]}" --shard "$k/3" --csv "b$k.csv" >/dev/null; done
"${merge[@]}" --games 300 --csv merged.csv b2.csv b3.csv b1.csv >merged-summary.txt
cmp whole-summary.txt merged-summary.txt || {
  diff whole-summary.txt merged-summary.txt >&2
  fail "the merged summary differs from the whole run's (above)"
}
grep -q '^Won [0-9]* games out of 300 ' merged-summary.txt || fail "no summary of 300 games: $(cat merged-summary.txt)"
# Every row but its wall-clock time.
cmp <(cut -d , -f 1-8 whole.csv) <(cut -d , -f 1-8 merged.csv) || fail "the merged rows differ from the whole run's"

# ---- parts that are not one whole run ---------------------------------------------
"$bin/demineur_strength" 240 78 --engine strong --levels beginner,intermediate --shard 2/3 --part other-seed.part >/dev/null
"$bin/demineur_strength" 240 77 --levels beginner,intermediate --shard 2/3 --part other-engine.part >/dev/null
head -c 700 p2.part >cut.part
"$bin/demineur-batch" --desktop sim --games 300 --seed 6 --level beginner --shard 1/3 --csv other-seed.csv >/dev/null
cases=(
  "a part missing|p1.part p3.part|1 of the 3 parts missing: 2"
  "a part twice|p1.part p2.part p2.part p3.part|part 2 of 3 given twice"
  "a part of another seed|p1.part other-seed.part p3.part|a part of another run (seed"
  "a part of another engine|p1.part other-engine.part p3.part|a part of another run"
  "a part cut short|p1.part cut.part p3.part|cut short"
  "CSV rows missing|b1.csv b3.csv|100 missing"
  "CSV of a run smaller than asked|--games 400 b1.csv b2.csv b3.csv|100 missing"
  "CSV rows twice|b1.csv b2.csv b3.csv b2.csv|twice"
  "CSV of two seeds|other-seed.csv b2.csv b3.csv|several runs"
  "both kinds together|p1.part p2.part p3.part b1.csv b2.csv b3.csv|together"
)
for c in "${cases[@]}"; do
  IFS='|' read -r name files expected <<<"$c"
  status=0
  # shellcheck disable=SC2086 # the files of a case are words
  "${merge[@]}" $files >out.txt 2>err.txt || status=$?
  [[ $status -eq 1 ]] || fail "$name: exit status $status, not 1"
  grep -qF "$expected" err.txt || fail "$name: no '$expected' in: $(cat err.txt)"
  [[ ! -s out.txt ]] || fail "$name: figures printed all the same: $(head -n 3 out.txt)"
done

# ---- demineur_strength's --shard and --part refuse what they cannot play -----------
for args in "--shard 0/3" "--shard 4/3" "--shard 3" "--shard 2/3x" "--shard 11/11" "--part"; do
  status=0
  # shellcheck disable=SC2086
  "$bin/demineur_strength" 10 1 $args >/dev/null 2>&1 || status=$?
  [[ $status -eq 2 ]] || fail "demineur_strength 10 1 $args: exit status $status, not 2"
done

# ---- --merge refuses a command line it cannot follow --------------------------------
for args in "" "--results" "--games 0 b1.csv" "--games x b1.csv" "--verbose p1.part"; do
  status=0
  # shellcheck disable=SC2086
  "${merge[@]}" $args >/dev/null 2>&1 || status=$?
  [[ $status -eq 2 ]] || fail "demineur_strength --merge $args: exit status $status, not 2"
done

finish
