#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Cross-builds the Windows programs with MinGW-w64 and packs them into a zip
# with a short text on how to run them:
#   scripts/package-windows.sh        -> build-mingw/demineur-<version>-win64.zip
# BUILD_DIR chooses the build folder.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh --windows
build=${BUILD_DIR:-build-mingw}
tests/windows/cross_build.sh cmake "$PWD" "$build"
rm -f "$build"/demineur-*-win64.zip
(cd "$build" && cpack -G ZIP >/dev/null)
zip=$(ls "$build"/demineur-*-win64.zip)
echo "package-windows: built $zip"
unzip -l "$zip"
