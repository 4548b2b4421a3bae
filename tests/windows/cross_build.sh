#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Cross-builds the Windows programs (demineur.exe, demineur-batch.exe,
# winmine.exe and the libraries under them) with MinGW-w64, into their own
# build folder, and checks that each one runs alone: it loads no DLL beyond
# those every Windows has.
#   cross_build.sh CMAKE SOURCE_DIR MINGW_BUILD_DIR
set -euo pipefail
cmake_command=$1 source_dir=$2 build_dir=$3

fail() { echo "windows cross-build: FAIL: $*" >&2; exit 1; }
command -v x86_64-w64-mingw32-g++ >/dev/null ||
  fail "x86_64-w64-mingw32-g++ is missing (scripts/install-deps.sh --windows installs it)"

start=$SECONDS
# The "mingw" preset (CMakePresets.json): the tests and the benchmarks need
# GoogleTest and Google Benchmark for Windows, which Debian does not package
# for MinGW; the window on Windows is the Win32 one and needs no Qt.
"$cmake_command" -S "$source_dir" --preset mingw -B "$build_dir" ||
  fail "configuring the MinGW build in $build_dir"
"$cmake_command" --build "$build_dir" -j2 || fail "building in $build_dir"

# The DLLs of Windows itself; anything else (libstdc++-6.dll,
# libgcc_s_seh-1.dll, libwinpthread-1.dll, a Qt DLL) would have to be
# shipped beside the program.
system_dlls='^(kernel32|user32|gdi32|comctl32|shell32|advapi32|msvcrt|ucrtbase|api-ms-win-crt-[a-z0-9-]+)\.dll$'
objdump=x86_64-w64-mingw32-objdump
command -v "$objdump" >/dev/null || fail "$objdump is missing (scripts/install-deps.sh --windows installs it)"
for program in demineur.exe demineur-batch.exe winmine.exe; do
  [[ -f "$build_dir/bin/$program" ]] || fail "$build_dir/bin/$program was not built"
  dlls=$("$objdump" -p "$build_dir/bin/$program" | sed -n 's/^[[:space:]]*DLL Name: //p')
  [[ -n $dlls ]] || fail "no DLL imports read from $program"
  others=$(grep -viE "$system_dlls" <<<"$dlls" || true)
  [[ -z $others ]] || fail "$program needs DLLs that Windows does not have: $(tr '\n' ' ' <<<"$others")"
  echo "windows cross-build: $program loads only $(tr '\n' ' ' <<<"$dlls" | tr '[:upper:]' '[:lower:]')"
done
echo "windows cross-build: built $build_dir/bin/{demineur.exe,demineur-batch.exe,winmine.exe} in $((SECONDS - start)) s"
