#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks, without building anything, that the fuzz build folder holds every
# fuzz target and that none is older than its sources: a dry run of Ninja
# must find no work to do (an edited source, header or CMakeLists.txt would
# give it some).
#   check_fuzz_targets.sh CMAKE BUILD_DIR TARGET...
set -euo pipefail
cmake_command=$1 build_dir=$2
shift 2

targets="$*"
fail() {
  echo "fuzz targets: FAIL: $1" >&2
  echo "build them first (scripts/test.sh does): cmake --preset fuzz -B $build_dir && cmake --build $build_dir --target $targets" >&2
  exit 1
}

[[ -f "$build_dir/build.ninja" ]] || fail "no Ninja build of the fuzz targets in $build_dir"
for target in "$@"; do
  [[ -x "$build_dir/bin/$target" ]] || fail "$target is not built in $build_dir"
done
plan=$("$cmake_command" --build "$build_dir" --target "$@" -- -n 2>&1) || fail "ninja could not plan the build: $plan"
if ! grep -q '^ninja: no work to do' <<<"$plan"; then
  echo "$plan" | head -n 20 >&2
  fail "the fuzz targets in $build_dir are older than their sources (above: what a build would do)"
fi
echo "fuzz targets: $* built and up to date in $build_dir"
