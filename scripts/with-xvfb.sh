#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a command on a private virtual X display, and stops that display
# afterwards: scripts/with-xvfb.sh COMMAND [ARGS...]
# XVFB_OPTIONS adds options of Xvfb's own, split on blanks: for example
# XVFB_OPTIONS='-extension DAMAGE' for a server without the Damage extension.
set -euo pipefail
command -v Xvfb >/dev/null || { echo "with-xvfb: Xvfb is not installed (scripts/install-deps.sh)" >&2; exit 1; }

fdfile=$(mktemp)
# -displayfd picks a free display number and writes it once the server is up.
# -noreset: without it the server resets whenever its last client leaves, as
# happens between two test programs, and refuses connections meanwhile.
# shellcheck disable=SC2086 # the options are words
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset ${XVFB_OPTIONS:-} 3>"$fdfile" 2>/dev/null &
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; rm -f "$fdfile"' EXIT
for _ in $(seq 1 100); do
  [[ -s "$fdfile" ]] && break
  kill -0 "$xvfb_pid" 2>/dev/null || { echo "with-xvfb: Xvfb failed to start" >&2; exit 1; }
  sleep 0.1
done
[[ -s "$fdfile" ]] || { echo "with-xvfb: Xvfb did not start within 10 s" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$fdfile")"
"$@"
