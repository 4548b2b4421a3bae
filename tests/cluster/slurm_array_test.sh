#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A one-node Slurm of the test's own on this machine (munged, slurmctld and
# slurmd, their configuration, key, state and ports in a temporary folder,
# talking over 127.0.0.1 only) runs scripts/strength-slurm.sh: 4-task
# arrays of demineur_strength and of demineur-batch parts, each with its
# dependent merge job. The merged figures must be the whole run's on one
# machine, game by game; a run whose tasks fail must leave no merge job
# waiting for ever. Every daemon is stopped at the end, whatever happened;
# every wait has a bound.
#
# usage: tests/cluster/slurm_array_test.sh BIN_DIR SOURCE_DIR
set -euo pipefail

bin=${1:?usage: slurm_array_test.sh BIN_DIR SOURCE_DIR}
src=${2:?usage: slurm_array_test.sh BIN_DIR SOURCE_DIR}
for tool in munged slurmctld slurmd sbatch squeue scontrol scancel sinfo python3; do
  command -v "$tool" >/dev/null ||
    { echo "FAIL: $tool not found (scripts/install-deps.sh --cluster installs Slurm and munge)" >&2; exit 1; }
done

tmp=$(mktemp -d /tmp/demineur-slurm.XXXXXX)
daemons=() # pids, in the order they were started
failed=0

fail()
{
  echo "FAIL: $*" >&2
  failed=1
}

# Polls a command until it succeeds, at most $1 seconds.
wait_for()
{
  local seconds=$1
  shift
  local deadline=$((SECONDS + seconds))
  until "$@"; do
    ((SECONDS < deadline)) || return 1
    sleep 0.5
  done
}

stop_daemon()
{
  local pid=$1
  kill "$pid" 2>/dev/null || return 0
  wait_for 20 bash -c "! kill -0 $pid 2>/dev/null" || kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

cleanup()
{
  local status=$?
  trap - EXIT
  if [[ -f "$tmp/slurm.conf" ]] && [[ ${#daemons[@]} -ge 2 ]]; then
    timeout 10 scancel --full --quiet --user="$(id -un)" 2>/dev/null || true
    wait_for 30 bash -c '[[ -z "$(timeout 5 squeue -h -o %i 2>/dev/null)" ]]' || true
  fi
  local i
  for ((i = ${#daemons[@]} - 1; i >= 0; i--)); do stop_daemon "${daemons[i]}"; done
  if [[ $status -ne 0 || $failed -ne 0 ]]; then
    for log in "$tmp"/log/*.out "$tmp"/run*/*.out; do
      [[ -f "$log" ]] && { echo "---- $log" >&2; tail -n 20 "$log" >&2; }
    done
  fi
  rm -rf "$tmp"
  [[ $status -ne 0 ]] && exit "$status"
  exit "$failed"
}
trap cleanup EXIT
trap 'exit 143' TERM INT

mkdir -p "$tmp/state" "$tmp/spool" "$tmp/log"
export SLURM_CONF="$tmp/slurm.conf"

# ---- munge: a key of the test's own -------------------------------------------
head -c 1024 /dev/urandom >"$tmp/munge.key"
chmod 400 "$tmp/munge.key"
# --force: munged refuses root otherwise, and this is a throwaway key.
munged --foreground --force --socket="$tmp/munge.sock" --key-file="$tmp/munge.key" \
  --log-file="$tmp/log/munged.log" --pid-file="$tmp/munged.pid" --seed-file="$tmp/munged.seed" \
  >"$tmp/log/munged.out" 2>&1 &
daemons+=($!)
wait_for 20 test -S "$tmp/munge.sock" || { echo "FAIL: munged did not start" >&2; exit 1; }

# ---- Slurm: this machine as its one node, on two free ports ------------------------
read -r ctld_port slurmd_port < <(python3 -c '
import socket
s = [socket.socket() for _ in range(2)]
for x in s: x.bind(("127.0.0.1", 0))
print(*[x.getsockname()[1] for x in s])')
node=$(timeout 30 slurmd -C | head -n 1) # NodeName=... CPUs=... RealMemory=..., as slurmd sees this machine
name=$(sed -n 's/^NodeName=\([^ ]*\).*/\1/p' <<<"$node")
[[ -n "$name" ]] || { echo "FAIL: slurmd -C gave no node: $node" >&2; exit 1; }
user=$(id -un)
cat >"$SLURM_CONF" <<EOF
ClusterName=demineurtest
SlurmctldHost=$name(127.0.0.1)
SlurmctldPort=$ctld_port
SlurmdPort=$slurmd_port
SlurmUser=$user
SlurmdUser=$user
AuthType=auth/munge
AuthInfo=socket=$tmp/munge.sock
CredType=cred/munge
StateSaveLocation=$tmp/state
SlurmdSpoolDir=$tmp/spool
SlurmctldPidFile=$tmp/slurmctld.pid
SlurmdPidFile=$tmp/slurmd.pid
SlurmctldLogFile=$tmp/log/slurmctld.log
SlurmdLogFile=$tmp/log/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
JobCompType=jobcomp/none
SchedulerType=sched/builtin
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
MpiDefault=none
SwitchType=switch/none
ReturnToService=2
MinJobAge=600
$node NodeAddr=127.0.0.1 State=UNKNOWN
PartitionName=test Nodes=ALL Default=YES MaxTime=INFINITE State=UP
EOF
slurmctld -D -f "$SLURM_CONF" >"$tmp/log/slurmctld.out" 2>&1 &
daemons+=($!)
slurmd -D -f "$SLURM_CONF" >"$tmp/log/slurmd.out" 2>&1 &
daemons+=($!)
node_idle()
{
  [[ "$(timeout 5 sinfo -h -N -o %T 2>/dev/null)" == idle ]]
}
wait_for 60 node_idle || { echo "FAIL: the node did not come up idle" >&2; exit 1; }
echo "one-node Slurm up: $node, ports $ctld_port and $slurmd_port"

# The state of a job (one word), from the controller.
job_state()
{
  timeout 10 scontrol show job "$1" 2>/dev/null | sed -n 's/.*JobState=\([A-Z_]*\).*/\1/p' | head -n 1
}
job_over()
{
  case "$(job_state "$1")" in
  PENDING | RUNNING | CONFIGURING | COMPLETING | SUSPENDED | "") return 1 ;;
  *) return 0 ;;
  esac
}
# Submits a run with scripts/strength-slurm.sh; sets array_job and merge_job.
submit()
{
  local out
  out=$(timeout 60 "$src/scripts/strength-slurm.sh" "$@")
  echo "$out"
  array_job=$(sed -n 's/^array job \([0-9]*\).*/\1/p' <<<"$out")
  merge_job=$(sed -n 's/.*merge job \([0-9]*\).*/\1/p' <<<"$out")
  [[ -n "$array_job" && -n "$merge_job" ]]
}

# ---- three runs at once: demineur_strength and demineur-batch in 4 parts
# each, against the same runs on one machine, and one whose tasks fail ------
strength=(3000 2701 --engine strong --levels beginner)
batch=(--desktop sim --games 600 --seed 2702 --level intermediate --engine strong)
start=$SECONDS
submit -n 4 -c 1 -o "$tmp/run" -- "$bin/demineur_strength" "${strength[@]}" || { echo "FAIL: no merge job" >&2; exit 1; }
strength_array=$array_job strength_merge=$merge_job
submit -n 4 -c 1 -o "$tmp/run-batch" -- "$bin/demineur-batch" "${batch[@]}" || { echo "FAIL: no merge job" >&2; exit 1; }
batch_merge=$merge_job
submit -n 4 -c 1 -o "$tmp/run-bad" -- "$bin/demineur_strength" 100 1 --levels none || { echo "FAIL: no merge job" >&2; exit 1; }
bad_merge=$merge_job
for job in "$strength_merge" "$batch_merge" "$bad_merge"; do
  wait_for 400 job_over "$job" || { echo "FAIL: merge job $job did not end within 400 s" >&2; exit 1; }
done
echo "arrays and merges over after $((SECONDS - start)) s"

# The strength run: every task wrote its part, the merge came after them all.
[[ "$(job_state "$strength_merge")" == COMPLETED ]] || fail "the merge job ended $(job_state "$strength_merge")"
for i in 0 1 2 3; do
  grep -qx "shard $((i + 1)) 4 .*" "$tmp/run/part-$i.txt" 2>/dev/null || fail "task $i did not write part $((i + 1)) of 4"
done
merge_start=$(timeout 10 scontrol show job "$strength_merge" | sed -n 's/.*StartTime=\([^ ]*\).*/\1/p' | head -n 1)
last_end=$(timeout 10 scontrol show job "$strength_array" | sed -n 's/.*EndTime=\([^ ]*\).*/\1/p' | sort | tail -n 1)
[[ -n "$merge_start" && ! "$merge_start" < "$last_end" ]] ||
  fail "the merge job started at $merge_start, before the last task ended ($last_end)"
"$bin/demineur_strength" "${strength[@]}" --jobs 2 --results "$tmp/whole-results.txt" >"$tmp/whole.txt"
cat "$tmp/run/merged.txt"
# Games, wins, win rate and interval, moves by kind: the same to the digit.
# (Games per second and decision times are measured, not counted.)
if ! diff <(cut -d '|' -f 1-8 "$tmp/whole.txt") <(cut -d '|' -f 1-8 "$tmp/run/merged.txt"); then
  fail "the merged table differs from the whole run's (above)"
fi
grep -q '^| beginner | 3000 |' "$tmp/run/merged.txt" || fail "the merged table has no row of 3000 games"
cmp "$tmp/whole-results.txt" "$tmp/run/results.txt" || fail "the merged outcomes differ from the whole run's"

# The batch run: the whole run's summary, line for line.
[[ "$(job_state "$batch_merge")" == COMPLETED ]] || fail "the batch's merge job ended $(job_state "$batch_merge")"
"$bin/demineur-batch" "${batch[@]}" --jobs 2 >"$tmp/whole-summary.txt"
cmp "$tmp/whole-summary.txt" "$tmp/run-batch/merged.txt" || fail "the merged summary differs from the whole run's"
grep -q '^Won [0-9]* games out of 600 ' "$tmp/run-batch/merged.txt" || fail "no summary of 600 games"

# The failed run: its merge job cancelled, not left waiting, and nothing merged.
[[ "$(job_state "$bad_merge")" == CANCELLED ]] || fail "the merge job of a failed array ended $(job_state "$bad_merge")"
[[ ! -e "$tmp/run-bad/merged.txt" ]] || fail "a failed array was merged"
[[ $failed -eq 0 ]] && echo "PASS"
