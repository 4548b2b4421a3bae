# SPDX-License-Identifier: MIT
# Sourced by the Wine tests: their messages, the environment they run Wine
# in, and their Wine prefix, made once per build folder and kept.
#   wine_test_name=NAME   (set before sourcing: "windows wine test")
#   wine_test_log=FILE    (any time: its last lines are shown on failure)
#   say TEXT...; fail TEXT...
#   require_wine_setup [TOOL...]
#   require_programs DIR PROGRAM...
#   build_probe OUTPUT SOURCE_DIR SOURCE... [-lLIB...]
#   prepare_wine_prefix PREFIX

wine_test_log=""
say() { echo "$wine_test_name: $*"; }
fail() {
  echo "$wine_test_name: FAIL: $*" >&2
  if [[ -n $wine_test_log && -s $wine_test_log ]]; then
    echo "---- last lines of $wine_test_log ----" >&2
    tail -n 40 "$wine_test_log" | tr -d '\r' >&2
  fi
  exit 1
}

# The display (the tests' X fixture's when DISPLAY is unset) and the tools
# every Wine test needs, with the named ones besides; the test stops with
# its reason when one is missing.
require_wine_setup() {
  source "$(dirname "${BASH_SOURCE[0]}")/../support/use_test_display.sh"
  [[ -n ${DISPLAY:-} ]] || fail "DISPLAY is not set and the tests' X fixture gave no display"
  local tool
  for tool in wine wineboot wineserver x86_64-w64-mingw32-g++ "$@"; do
    command -v "$tool" >/dev/null || fail "$tool is missing (scripts/install-deps.sh --windows installs it)"
  done
}

# The programs the windows_cross_build test builds, in DIR.
require_programs() {
  local dir=$1 program
  shift
  for program in "$@"; do
    [[ -f $dir/$program ]] || fail "$dir/$program is missing (the windows_cross_build test builds it)"
  done
}

# A probe of ours, cross-built with warnings as errors: OUTPUT from the
# sources (paths below SOURCE_DIR) and the libraries named after them.
build_probe() {
  local output=$1 source_dir=$2 argument
  shift 2
  local arguments=()
  for argument in "$@"; do
    if [[ $argument == -l* ]]; then arguments+=("$argument"); else arguments+=("$source_dir/$argument"); fi
  done
  x86_64-w64-mingw32-g++ -std=c++20 -O1 -static -Wall -Wextra -Wpedantic -Werror -I"$source_dir/src" \
    -o "$output" "${arguments[@]}" || fail "building $(basename "$output")"
}

prepare_wine_prefix() {
  local prefix=$1
  export WINEPREFIX=$prefix
  export WINEARCH=win64
  export WINEDEBUG=-all
  # No prompts to install Mono or Gecko: nothing here needs them.
  export WINEDLLOVERRIDES="mscoree,mshtml="
  # Wine reads command lines in the locale's character set: UTF-8 here, so
  # that "Démineur" reaches the game intact.
  export LC_ALL=C.UTF-8
  local start=$SECONDS
  wineserver -k 2>/dev/null # a server left over from an interrupted run
  trap 'wineserver -k 2>/dev/null' EXIT

  # A half-made prefix (no mark) is made again.
  local ready_mark=$prefix/.demineur-ready
  if [[ ! -f $ready_mark ]]; then
    rm -rf "$prefix"
    say "creating the Wine prefix $prefix"
    wineboot -i >"$prefix.log" 2>&1 || fail "wineboot -i failed (see $prefix.log)"
    # A crashing program must end with its exit code, not wait on a dialog.
    wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >>"$prefix.log" 2>&1 ||
      fail "could not turn off Wine's crash dialog (see $prefix.log)"
    wineserver -w
    touch "$ready_mark"
    say "prefix ready in $((SECONDS - start)) s"
  fi
  say "$(wine --version 2>/dev/null)"
}
