#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the fuzz targets with clang in their own folder. Only the fuzz
# targets and the libraries under them: no Qt, no X11.
#   build_fuzz_targets.sh CMAKE SOURCE_DIR BUILD_DIR
set -euo pipefail
cmake_command=$1 source_dir=$2 build_dir=$3

fail() { echo "fuzz build: FAIL: $*" >&2; exit 1; }

clang=""
for candidate in clang++ clang++-14; do
  if command -v "$candidate" >/dev/null; then clang=$(command -v "$candidate"); break; fi
done
[[ -n "$clang" ]] || fail "clang++ is missing (scripts/install-deps.sh installs clang and libclang-rt-14-dev)"

start=$SECONDS
"$cmake_command" -S "$source_dir" -B "$build_dir" \
  -DCMAKE_CXX_COMPILER="$clang" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DDEMINEUR_FUZZ=ON -DDEMINEUR_APP=OFF -DDEMINEUR_TESTS=OFF -DDEMINEUR_BENCH=OFF -DDEMINEUR_X11=OFF \
  >/dev/null || fail "configuring $build_dir"
"$cmake_command" --build "$build_dir" -j2 --target solver_fuzz screen_reading_fuzz strong_engine_fuzz x11_text_fuzz ||
  fail "building the fuzz targets in $build_dir"
echo "fuzz build: solver_fuzz, screen_reading_fuzz, strong_engine_fuzz and x11_text_fuzz built in $((SECONDS - start)) s"
