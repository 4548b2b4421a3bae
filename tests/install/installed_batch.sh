#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the build into a temporary prefix and plays 3 games with the
# installed demineur-batch on the X display (DISPLAY, from the test
# command): it must find and start the installed winmine.exe, with no game
# beside it and none on PATH. Then the same without the installed game
# fails clearly, and `man` finds the installed page.
#   installed_batch.sh CMAKE BUILD_DIR
set -euo pipefail
cmake_command=$1 build_dir=$2

fail() { echo "installed batch: FAIL: $*" >&2; exit 1; }
source "$(dirname "$0")/../support/use_test_display.sh"
[[ -n "${DISPLAY:-}" ]] || fail "DISPLAY is not set and the tests' X fixture gave no display"

prefix=$(mktemp -d /tmp/demineur-prefix-XXXXXX)
work=$(mktemp -d /tmp/demineur-cwd-XXXXXX)
game_pids=()
cleanup() {
  for pid in "${game_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$prefix" "$work"
}
trap cleanup EXIT

"$cmake_command" --install "$build_dir" --prefix "$prefix" >/dev/null || fail "cmake --install into $prefix"
batch=$prefix/bin/demineur-batch
game=$prefix/libexec/demineur/winmine.exe
[[ -x "$batch" ]] || fail "$batch was not installed"
[[ -x "$game" ]] || fail "$game was not installed"
[[ ! -e "$prefix/bin/winmine.exe" ]] || fail "winmine.exe was installed beside the commands"

# A folder of its own as the current folder, a PATH without the build.
cd "$work"
export PATH=/usr/bin:/bin
out=$("$batch" --games 3 --level beginner) || fail "the installed demineur-batch failed (exit $?): $out"
grep -q "^Won [0-9]* games out of 3 " <<<"$out" || fail "no summary of 3 games: $out"

# The game it started is the installed one (the game outlives the batch).
for proc in /proc/[0-9]*; do
  exe=$(readlink "$proc/exe" 2>/dev/null) || continue
  [[ "$exe" == "$game" ]] && game_pids+=("${proc#/proc/}")
done
[[ ${#game_pids[@]} -ge 1 ]] || fail "no running process of $game after the batch"
for pid in "${game_pids[@]}"; do kill "$pid"; done
for pid in "${game_pids[@]}"; do
  for _ in $(seq 1 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
done

# Without the installed game nothing else is found.
mv "$game" "$game.away"
if out=$("$batch" --games 1 2>&1); then fail "played without a game: $out"; fi
grep -q "no game window" <<<"$out" || fail "no clear message without the game: $out"
mv "$game.away" "$game"

# The manual page, as man finds it under the prefix.
command -v man >/dev/null || fail "man is missing (package man-db; scripts/install-deps.sh)"
MANPATH=$prefix/share/man man -P cat demineur-batch 2>/dev/null | grep -q -- "--csv" ||
  fail "man demineur-batch does not show the installed page"
echo "installed batch: 3 games by $batch against $game"
