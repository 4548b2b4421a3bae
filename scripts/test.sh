#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is needed, builds everything and runs every test.
# Tests that need an X server run on a private Xvfb started here.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh --windows
build=${BUILD_DIR:-build}
cmake --preset dev -B "$build" >/dev/null
cmake --build "$build" -j"$(nproc)"
scripts/with-xvfb.sh ctest --test-dir "$build" --output-on-failure -j"$(nproc)" --timeout 600

# The unit and sim tests once more under AddressSanitizer and
# UndefinedBehaviorSanitizer, in a build folder of their own.
san=${SANITIZE_BUILD_DIR:-build-sanitize}
cmake --preset sanitize -B "$san" >/dev/null
cmake --build "$san" -j"$(nproc)"
ctest --test-dir "$san" --output-on-failure -j"$(nproc)" --timeout 600 -L '^(unit|sim)$'
