#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A seeded strength run shared among a few machines with GNU parallel over
# ssh: part K of N (--shard) runs on whichever host has a free slot, its
# counts come back on its standard output, and the parts are added up into
# the figures the whole run gives on one machine.
#
# usage: scripts/strength-parallel.sh [-n PARTS] [-c CPUS] [-S SSHLOGINS] [-o DIR] -- PROGRAM ARGS...
#
#   PROGRAM      demineur_strength, or demineur-batch with --desktop sim, as
#                every host finds it (a name on its PATH, or the same
#                absolute path everywhere; demineur_strength --merge, beside
#                demineur-batch, merges its parts); ARGS its arguments, without
#                --shard, --jobs, --part or --csv, which this script adds
#   -n PARTS     parts of the run (default 16)
#   -c CPUS      threads of each part, its program's --jobs (default 1)
#   -S LOGINS    GNU parallel's --sshlogin: hosts with their slots
#                ('4/alice@host1,2/host2'); ':' is this machine, without
#                ssh (default ':')
#   -o DIR       where the parts and the merged figures go, on this
#                machine (default ./strength-<date>-<time>)
#
# DIR/part-K.out holds part K's counts (its table or log in part-K.out.err),
# DIR/joblog.txt what ran where and for how long, DIR/merged.txt the merged
# figures and DIR/results.txt each game's outcome (demineur_strength) or
# DIR/merged.csv every game's row (demineur-batch). A part that fails is
# tried again (on another host when there is one); the same command, run
# again with the same DIR, plays only the parts that still failed.
set -euo pipefail

# shellcheck source=strength-options.sh
source "$(dirname "$0")/strength-options.sh"
parts=16 cpus=1 logins=":" dir=""
strength_options -S logins "$@"
set -- "${program_args[@]}"
# Each part writes its counts on standard output, which parallel brings
# back from the host that played it.
case "$(basename "$program")" in
demineur_strength*) output=(--part -) ;;
demineur-batch*) output=(--csv -) ;;
*) echo "strength-parallel: PROGRAM is demineur_strength or demineur-batch, not $program" >&2; exit 2 ;;
esac
command -v parallel >/dev/null || { echo "strength-parallel: GNU parallel not found (package parallel)" >&2; exit 1; }

merge=$(merger "$program")
dir=${dir:-strength-$(date +%Y%m%d-%H%M%S)}
mkdir -p "$dir"

# -q passes each argument as it is, on this machine and over ssh alike.
status=0
parallel --will-cite -q --sshlogin "$logins" --retries 2 --joblog "$dir/joblog.txt" --resume-failed \
  --results "$dir/part-{}.out" \
  "$program" "$@" --shard "{}/$parts" --jobs "$cpus" "${output[@]}" ::: $(seq 1 "$parts") || status=$?
if [[ $status -ne 0 ]]; then
  echo "strength-parallel: $status of the $parts parts failed (see $dir/joblog.txt and $dir/part-K.out.err);" \
    "run the same command again to play them" >&2
  exit 1
fi

files=()
for k in $(seq 1 "$parts"); do files+=("$dir/part-$k.out"); done
if [[ ${output[0]} == --part ]]; then
  "$merge" --merge --results "$dir/results.txt" "${files[@]}" >"$dir/merged.txt"
else
  games=""
  set -- "$@" ""
  while [[ $# -gt 1 ]]; do
    case "$1" in --games) games=$2 ;; --games=*) games=${1#--games=} ;; esac
    shift
  done
  "$merge" --merge ${games:+--games "$games"} --csv "$dir/merged.csv" "${files[@]}" >"$dir/merged.txt"
fi
cat "$dir/merged.txt"
