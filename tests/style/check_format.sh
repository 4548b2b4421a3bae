#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Fails when a C++ source of the project differs from its .clang-format,
# naming each such file. Usage: check_format.sh SOURCE_DIR
# One clang-format process checks every file (one per file took a minute on
# a loaded machine); its diagnostics name the files that differ.
set -euo pipefail
cd "$1"
command -v clang-format >/dev/null || { echo "check_format: clang-format is not installed" >&2; exit 1; }
# Each major version of clang-format lays some code out differently: the
# tree is formatted by this one (Debian 12's clang-format package).
required_major=14
version=$(clang-format --version)
major=$(sed -nE 's/.*clang-format version ([0-9]+)\..*/\1/p' <<<"$version")
if [[ "$major" != "$required_major" ]]; then
  echo "check_format: clang-format $required_major is required, this is: $version" >&2
  echo "check_format: install clang-format-$required_major and put it first on PATH (as clang-format)" >&2
  exit 1
fi
files=()
while IFS= read -r -d '' file; do files+=("$file"); done < <(find src tests bench fuzz -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
status=0
report=$(clang-format --style=file --dry-run --Werror "${files[@]}" 2>&1) || status=1
if [ "$status" -ne 0 ]; then
  # "FILE:LINE:COLUMN: error: code should be clang-formatted": one line per file.
  misformatted=$(printf '%s\n' "$report" | sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' | sort -u)
  if [ -z "$misformatted" ]; then
    printf '%s\n' "$report" >&2 # clang-format failed for another reason
  else
    while IFS= read -r file; do echo "not formatted: $file (clang-format -i --style=file $file)"; done <<<"$misformatted"
  fi
fi
echo "check_format: ${#files[@]} files checked"
exit $status
