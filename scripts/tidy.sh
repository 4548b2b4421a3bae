#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs clang-tidy with the project's .clang-tidy over every source of src/,
# and fails when a check fails. The Linux sources are read through the
# compile commands of a dev build, the Windows-only ones through those of
# the MinGW build, parsed for the MinGW target with MinGW's own C++ headers.
# Each build folder is configured (not built) when it has no compile
# commands yet. Slow: it parses every file; not part of scripts/test.sh.
#   scripts/tidy.sh                 BUILD_DIR (default build), MINGW_BUILD_DIR (default build-mingw)
#   scripts/tidy.sh src/solver/     only the sources under that path
set -euo pipefail
cd "$(dirname "$0")/.."

command -v run-clang-tidy >/dev/null || { echo "tidy: run-clang-tidy is missing (scripts/install-deps.sh)" >&2; exit 1; }
build=${BUILD_DIR:-build}
mingw=${MINGW_BUILD_DIR:-build-mingw}
only=${1:-src/}
jobs=$(nproc)

if [[ ! -f $build/compile_commands.json ]]; then
  cmake --preset dev -B "$build" -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
fi
# Both parts run; the script fails at the end when either failed.
status=0
echo "tidy: the Linux sources under $only ($build/compile_commands.json)"
run-clang-tidy -p "$build" -quiet -j"$jobs" "$PWD/$only" || status=1

if ! command -v x86_64-w64-mingw32-g++-posix >/dev/null; then
  echo "tidy: MinGW-w64 is missing (scripts/install-deps.sh --windows): the Windows-only sources are not checked" >&2
  exit 1
fi
if [[ ! -f $mingw/compile_commands.json ]]; then
  cmake --preset mingw -B "$mingw" -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
fi
# GCC's own include folder holds intrinsics clang cannot read: only the C++
# library's folders and the MinGW headers are given, clang brings the rest.
gcc_dir=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")
mingw_args=(
  -extra-arg=--target=x86_64-w64-mingw32 -extra-arg=-nostdinc++
  "-extra-arg=-isystem$gcc_dir/include/c++" "-extra-arg=-isystem$gcc_dir/include/c++/x86_64-w64-mingw32"
  "-extra-arg=-isystem$(x86_64-w64-mingw32-g++-posix -print-sysroot)/usr/x86_64-w64-mingw32/include"
)
mapfile -t windows_only < <(find src -path '*win32*' -name '*.cpp' -path "$only*" | sort)
if [[ ${#windows_only[@]} -gt 0 ]]; then
  echo "tidy: the Windows-only sources under $only ($mingw/compile_commands.json)"
  run-clang-tidy -p "$mingw" -quiet -j"$jobs" "${mingw_args[@]}" "${windows_only[@]/#/$PWD/}" || status=1
fi
if [[ $status -ne 0 ]]; then
  echo "tidy: FAILED: see the errors above" >&2
  exit 1
fi
echo "tidy: every check passes"
