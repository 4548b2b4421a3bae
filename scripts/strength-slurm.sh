#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A seeded strength run as a Slurm job array: task i plays part i+1 of N
# (--shard), and a merge job that depends on the whole array (afterok)
# adds the parts up into the figures the whole run gives on one machine.
#
# usage: scripts/strength-slurm.sh [-n PARTS] [-c CPUS] [-o DIR] [-s 'SBATCH OPTIONS'] -- PROGRAM ARGS...
#
#   PROGRAM   demineur_strength, or demineur-batch with --desktop sim, as
#             the nodes see it (an absolute path on a shared file system,
#             or a name on their PATH); ARGS its arguments, without
#             --shard, --jobs, --part or --csv, which this script adds
#   -n PARTS  tasks of the array, --array=0-(PARTS-1) (default 64)
#   -c CPUS   --cpus-per-task of each task, and its program's --jobs (default 1)
#   -o DIR    where the parts and the merged figures go: a folder every
#             node can write (default ./strength-<date>-<time>)
#   -s OPTS   more sbatch options for both jobs, split on spaces
#             ('--partition=short --time=2:00:00')
#
# Prints the two job ids. Task i writes DIR/part-i.txt (demineur_strength
# --part) or DIR/part-i.csv (demineur-batch --csv) and its own output to
# DIR/part-i.out; the merge job writes DIR/merged.txt (the table, or the
# summary), and DIR/results.txt (each game's outcome) or DIR/merged.csv.
# A task that failed leaves the merge job cancelled (--kill-on-invalid-dep):
# run that part again by hand (the same games), then demineur_strength
# --merge. The merge job runs demineur_strength --merge: PROGRAM itself, or
# the one beside demineur-batch (the nodes must see it).
set -euo pipefail

# The option that writes a part's counts, by program.
part_output()
{
  local program=$1 dir=$2 index=$3
  case "$(basename "$program")" in
  demineur_strength*) echo --part "$dir/part-$index.txt" ;;
  demineur-batch*) echo --csv "$dir/part-$index.csv" ;;
  *) echo "strength-slurm: PROGRAM is demineur_strength or demineur-batch, not $program" >&2; return 2 ;;
  esac
}

# The value of --games among demineur-batch's arguments (the merge checks
# the run's size with it); empty when not given.
games_argument()
{
  while [[ $# -gt 0 ]]; do
    case "$1" in
    --games) echo "${2:-}"; return ;;
    --games=*) echo "${1#--games=}"; return ;;
    esac
    shift
  done
}

# ---- what the jobs run (this script, as Slurm's copy of it) ------------------
if [[ "${1:-}" == "--run-part" ]]; then
  dir=$2 parts=$3 program=$4
  shift 4
  index=${SLURM_ARRAY_TASK_ID:?not a task of a job array}
  read -r -a output <<<"$(part_output "$program" "$dir" "$index")"
  exec "$program" "$@" --shard "$((index + 1))/$parts" --jobs "${SLURM_CPUS_PER_TASK:-1}" "${output[@]}"
fi
if [[ "${1:-}" == "--run-merge" ]]; then
  dir=$2 merge=$3 program=$4
  shift 4
  case "$(basename "$program")" in
  demineur_strength*)
    exec "$merge" --merge --results "$dir/results.txt" "$dir"/part-*.txt >"$dir/merged.txt" ;;
  *)
    games=$(games_argument "$@")
    exec "$merge" --merge ${games:+--games "$games"} --csv "$dir/merged.csv" "$dir"/part-*.csv >"$dir/merged.txt" ;;
  esac
fi

# ---- submission --------------------------------------------------------------
# Sourced only here: the jobs run Slurm's copy of this script, in a folder
# of its own where the helper is not.
# shellcheck source=strength-options.sh
source "$(dirname "$0")/strength-options.sh"
parts=64 cpus=1 dir="" sbatch_options=""
strength_options -s sbatch_options "$@"
set -- "${program_args[@]}"
part_output "$program" . 0 >/dev/null || exit 2
command -v sbatch >/dev/null || { echo "strength-slurm: sbatch not found (Slurm's client)" >&2; exit 1; }

here=$(cd "$(dirname "$0")" && pwd)
dir=${dir:-strength-$(date +%Y%m%d-%H%M%S)}
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
read -r -a extra <<<"$sbatch_options"

array=$(sbatch --parsable --job-name=demineur-parts --array="0-$((parts - 1))" --cpus-per-task="$cpus" \
  --output="$dir/part-%a.out" "${extra[@]}" "$here/strength-slurm.sh" --run-part "$dir" "$parts" "$program" "$@")
array=${array%%;*} # "id;cluster" on a federation
merge=$(sbatch --parsable --job-name=demineur-merge --dependency="afterok:$array" --kill-on-invalid-dep=yes \
  --output="$dir/merge.out" "${extra[@]}" "$here/strength-slurm.sh" --run-merge "$dir" "$(merger "$program")" \
  "$program" "$@")
merge=${merge%%;*}
echo "array job $array ($parts tasks), merge job $merge: the figures in $dir/merged.txt"
