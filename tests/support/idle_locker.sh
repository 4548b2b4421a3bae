#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A locker started on the idle time, as idle-watching lockers are: every
# 0.2 s it asks the X server for the idle time (xprintidle) and, once that
# reaches IDLE_MS, locks the screen with i3lock until i3lock ends. Each lock
# is written as a line to LOG. Runs on $DISPLAY until it is ended.
# Usage: idle_locker.sh IDLE_MS LOG
set -u
idle_ms=$1 log=$2
while sleep 0.2; do
  idle=$(xprintidle) || exit 1
  if ((idle >= idle_ms)); then
    echo "locked after $idle ms idle" >>"$log"
    i3lock -n || exit 1
  fi
done
