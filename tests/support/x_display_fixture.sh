#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The X display of the tests that need one, as a CTest fixture:
#   x_display_fixture.sh start FILE   when DISPLAY is set, the tests use it
#                                     and nothing starts; else a private Xvfb
#                                     starts and its name goes to FILE
#   x_display_fixture.sh stop FILE    stops the Xvfb that start started
# The Xvfb outlives the start: it runs in a session of its own, with no
# inherited output, so CTest does not wait for it. Its process id is kept in
# FILE.pid, and only that process is stopped.
set -euo pipefail
action=${1:?start or stop}
file=${2:?the file of the display name}

stop_server() {
  [[ -s "$file.pid" ]] || return 0
  local pid
  pid=$(cat "$file.pid")
  if [[ $(cat "/proc/$pid/comm" 2>/dev/null) == Xvfb ]]; then
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 1 50); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -9 "$pid" 2>/dev/null || true
  fi
  rm -f "$file.pid"
}

case $action in
start)
  stop_server # one left by an interrupted run
  rm -f "$file"
  if [[ -n "${DISPLAY:-}" ]]; then
    echo "x display: the tests use DISPLAY=$DISPLAY"
    exit 0
  fi
  command -v Xvfb >/dev/null || { echo "x display: Xvfb is not installed (scripts/install-deps.sh)" >&2; exit 1; }
  fdfile=$(mktemp)
  trap 'rm -f "$fdfile"' EXIT
  # -displayfd picks a free display number and writes it once the server is
  # up. -noreset: without it the server resets whenever its last client
  # leaves, as happens between two test programs, and refuses connections
  # meanwhile.
  setsid Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$fdfile" </dev/null >/dev/null 2>&1 &
  pid=$!
  echo "$pid" >"$file.pid"
  for _ in $(seq 1 100); do
    [[ -s "$fdfile" ]] && break
    kill -0 "$pid" 2>/dev/null || { echo "x display: Xvfb failed to start" >&2; rm -f "$file.pid"; exit 1; }
    sleep 0.1
  done
  [[ -s "$fdfile" ]] || { echo "x display: Xvfb did not start within 10 s" >&2; stop_server; exit 1; }
  echo ":$(head -n1 "$fdfile")" >"$file"
  echo "x display: started Xvfb on $(cat "$file") (process $pid)"
  ;;
stop)
  stop_server
  rm -f "$file"
  ;;
*)
  echo "x display: unknown action $action (start or stop)" >&2
  exit 2
  ;;
esac
