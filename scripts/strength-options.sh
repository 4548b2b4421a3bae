# SPDX-License-Identifier: MIT
# The command line that scripts/strength-slurm.sh and
# scripts/strength-parallel.sh share, sourced by both:
#
#   [-n PARTS] [-c CPUS] [-o DIR] [OWN VALUE] -- PROGRAM ARGS...
#
# with one option of each script's own (-s for sbatch's options, -S for
# GNU parallel's logins). Each script sets the defaults first, and its
# usage line ("# usage: ...") is what a wrong command line prints.

usage()
{
  sed -n 's/^# usage: /usage: /p' "$0" >&2
  exit 2
}

# strength_options OWN_OPTION OWN_VARIABLE ARGUMENTS...
# Sets parts, cpus, dir and the variable named OWN_VARIABLE from the
# options, program from PROGRAM and the array program_args from ARGS; calls
# usage when an option is unknown, PROGRAM is missing, or PARTS or CPUS is
# not a whole number from 1.
strength_options()
{
  local own_option=$1 own_variable=$2
  shift 2
  while [[ $# -gt 0 ]]; do
    case "$1" in
    -n) parts=${2:?}; shift 2 ;;
    -c) cpus=${2:?}; shift 2 ;;
    -o) dir=${2:?}; shift 2 ;;
    "$own_option") printf -v "$own_variable" '%s' "${2:?}"; shift 2 ;;
    --) shift; break ;;
    *) usage ;;
    esac
  done
  [[ $# -ge 1 && "$parts" =~ ^[1-9][0-9]*$ && "$cpus" =~ ^[1-9][0-9]*$ ]] || usage
  program=$1
  shift
  program_args=("$@")
}

# merger PROGRAM: the demineur_strength that merges PROGRAM's parts
# (--merge): PROGRAM itself, or the one beside demineur-batch (in its
# folder, or on the PATH when PROGRAM is a bare name).
merger()
{
  case "$(basename "$1")" in
  demineur_strength*) echo "$1" ;;
  *) if [[ "$1" == */* ]]; then echo "$(dirname "$1")/demineur_strength"; else echo demineur_strength; fi ;;
  esac
}
