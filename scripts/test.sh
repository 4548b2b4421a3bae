#!/usr/bin/env bash
# Installs what is needed, builds everything and runs every test.
# Tests that need an X server run on a private Xvfb started here.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh --windows
build=${BUILD_DIR:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)"
scripts/with-xvfb.sh ctest --test-dir "$build" --output-on-failure -j"$(nproc)" --timeout 600
