#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Fails when a C++ source of the project differs from its .clang-format,
# naming each such file. Usage: check_format.sh SOURCE_DIR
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
status=0
checked=0
while IFS= read -r -d '' file; do
  checked=$((checked + 1))
  if ! clang-format --style=file --dry-run --Werror "$file" >/dev/null 2>&1; then
    echo "not formatted: $file (clang-format -i --style=file $file)"
    status=1
  fi
done < <(find src tests bench fuzz -type f \( -name '*.cpp' -o -name '*.h' \) -print0)
echo "check_format: $checked files checked"
exit $status
