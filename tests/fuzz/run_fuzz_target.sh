#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs one fuzz target for a bounded time from its seed corpus. New inputs
# go to a scratch folder, never into the committed corpus; a crash leaves
# its input in that folder and fails the run.
#   run_fuzz_target.sh TARGET SEED_CORPUS WORK_DIR SECONDS
set -euo pipefail
target=$1 seeds=$2 work=$3 seconds=$4

[[ -x "$target" ]] || { echo "fuzz run: FAIL: $target was not built" >&2; exit 1; }
[[ -d "$seeds" ]] || { echo "fuzz run: FAIL: no seed corpus at $seeds" >&2; exit 1; }
rm -rf "$work"
mkdir -p "$work/new"

log="$work/fuzz.log"
status=0
# The first folder receives new inputs; the seeds are only read.
"$target" -max_total_time="$seconds" -timeout=60 -rss_limit_mb=2048 -print_final_stats=1 \
  -artifact_prefix="$work/" "$work/new" "$seeds" >"$log" 2>&1 || status=$?

name=$(basename "$target")
grep -E '^#[0-9]+[[:space:]]+DONE|^stat::number_of_executed_units|^stat::average_exec_per_sec' "$log" | sed "s/^/$name: /" || true
if [[ $status -ne 0 ]]; then
  echo "fuzz run: FAIL: $name exited with $status; the end of its log:" >&2
  tail -n 60 "$log" >&2
  ls "$work"/crash-* "$work"/leak-* "$work"/timeout-* "$work"/oom-* 2>/dev/null | sed 's/^/input kept: /' >&2 || true
  exit 1
fi
