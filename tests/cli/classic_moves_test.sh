#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The classic engine plays move for move as it did when the fixture was
# recorded: 300 sim games a level on seed 7, their CSV rows and every trace
# line. A change of how the game is read or clicked must not change a move;
# on a difference the test prints the first lines that differ.
#
# The fixture was recorded with
#   demineur-batch --desktop sim --seed 7 --level L --games 300 --trace --csv L.csv > L.trace
# and stored as L.trace.xz and L.csv without its elapsed_ms column (wall
# time, which no run repeats).
# Usage: classic_moves_test.sh DEMINEUR_BATCH FIXTURE_DIR
set -euo pipefail

batch=$1
fixture=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failed=0
for level in beginner intermediate expert; do
  "$batch" --desktop sim --seed 7 --level "$level" --games 300 --trace --csv "$work/$level.csv" \
    >"$work/$level.trace"
  cut -d, -f1-8,10 "$work/$level.csv" >"$work/$level.rows"
  xz -dc "$fixture/$level.trace.xz" >"$work/$level.expected"
  if ! diff -u "$fixture/$level.csv" "$work/$level.rows" >"$work/$level.rows.diff"; then
    echo "$level: the games' rows differ from the fixture's (first differences):"
    head -n 20 "$work/$level.rows.diff"
    failed=1
  fi
  if ! diff -u "$work/$level.expected" "$work/$level.trace" >"$work/$level.trace.diff"; then
    echo "$level: the trace differs from the fixture's (first differences, with their line numbers):"
    head -n 30 "$work/$level.trace.diff"
    failed=1
  fi
done
[[ $failed -eq 0 ]] && echo "every level plays as the fixture"
exit $failed
