#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the build into a temporary prefix and checks its desktop entries:
# desktop-file-validate accepts them, each names a program and an icon that
# the install holds.
#   check_desktop_entries.sh CMAKE BUILD_DIR EXPECTED_NUMBER_OF_ENTRIES
set -euo pipefail
cmake_command=$1 build_dir=$2 expected=$3

fail() { echo "desktop entries: FAIL: $*" >&2; exit 1; }
command -v desktop-file-validate >/dev/null ||
  fail "desktop-file-validate is missing (package desktop-file-utils; scripts/install-deps.sh)"

prefix=$(mktemp -d /tmp/demineur-prefix-XXXXXX)
trap 'rm -rf "$prefix"' EXIT
"$cmake_command" --install "$build_dir" --prefix "$prefix" >/dev/null || fail "cmake --install into $prefix"

entries=("$prefix"/share/applications/*.desktop)
[[ -e "${entries[0]}" ]] || fail "no desktop entry installed"
for entry in "${entries[@]}"; do
  name=$(basename "$entry")
  report=$(desktop-file-validate "$entry" 2>&1) || fail "$name: $report"
  [[ -z "$report" ]] || fail "$name: $report"
  exec_word=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
  case "$exec_word" in
    /*) program=$exec_word ;;
    *) program=$prefix/bin/$exec_word ;;
  esac
  [[ "$program" == "$prefix"/* && -x "$program" ]] || fail "$name: Exec $exec_word is not an installed program"
  icon=$(sed -n 's/^Icon=//p' "$entry")
  sizes=$(ls "$prefix"/share/icons/hicolor/*/apps/"$icon".png 2>/dev/null | wc -l)
  [[ $sizes -ge 1 ]] || fail "$name: no icon $icon under share/icons/hicolor"
  echo "desktop entries: $name valid, runs $program, icon $icon in $sizes sizes"
done
[[ ${#entries[@]} -eq $expected ]] || fail "${#entries[@]} desktop entries installed, $expected expected"
