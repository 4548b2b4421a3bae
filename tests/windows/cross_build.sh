#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Cross-builds the Windows programs (demineur-batch.exe, winmine.exe and the
# libraries under them) with MinGW-w64, into their own build folder.
#   cross_build.sh CMAKE SOURCE_DIR MINGW_BUILD_DIR
set -euo pipefail
cmake_command=$1 source_dir=$2 build_dir=$3

fail() { echo "windows cross-build: FAIL: $*" >&2; exit 1; }
command -v x86_64-w64-mingw32-g++ >/dev/null ||
  fail "x86_64-w64-mingw32-g++ is missing (scripts/install-deps.sh --windows installs it)"

start=$SECONDS
# The Qt window, the tests and the benchmarks need Qt, GoogleTest and Google
# Benchmark for Windows, which Debian does not package for MinGW.
"$cmake_command" -S "$source_dir" -B "$build_dir" \
  -DCMAKE_TOOLCHAIN_FILE="$source_dir/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release \
  -DDEMINEUR_APP=OFF -DDEMINEUR_TESTS=OFF -DDEMINEUR_BENCH=OFF -DDEMINEUR_X11=OFF ||
  fail "configuring the MinGW build in $build_dir"
"$cmake_command" --build "$build_dir" -j2 || fail "building in $build_dir"

for program in demineur-batch.exe winmine.exe; do
  [[ -f "$build_dir/bin/$program" ]] || fail "$build_dir/bin/$program was not built"
done
echo "windows cross-build: built $build_dir/bin/{demineur-batch.exe,winmine.exe} in $((SECONDS - start)) s"
