#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is needed, builds the programs and plays:
# - in a desktop session (an X display that answers): opens the window;
# - without a display: a short batch of demineur-batch on a private Xvfb,
#   against winmine.exe, then prints the summary.
# Extra arguments go to demineur-batch (for example --games 20 --level expert).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
build=${BUILD_DIR:-build-play}
cmake --preset release -B "$build" >/dev/null
cmake --build "$build" -j"$(nproc)" --target demineur demineur-batch winmine_x11

if [[ -n "${DISPLAY:-}" ]] && xdpyinfo >/dev/null 2>&1; then
  exec "$build/bin/demineur"
fi
echo "play: no X display here; playing a short batch on a private virtual display" >&2
if [[ $# -eq 0 ]]; then set -- --games 10; fi
exec scripts/with-xvfb.sh "$build/bin/demineur-batch" "$@"
