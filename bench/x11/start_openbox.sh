# SPDX-License-Identifier: MIT
# Sourced by the X11 bench scripts: start_openbox BIN_DIR NAME starts openbox
# on the current display, sets wm_pid, and returns once openbox manages new
# windows. NAME prefixes the error messages.
start_openbox() {
  local bin=$1 name=$2 managed=no probe_pid
  openbox --sm-disable >/dev/null 2>&1 &
  wm_pid=$!
  for _ in $(seq 1 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.05
  done
  xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' || { echo "$name: openbox did not start" >&2; exit 1; }
  # openbox announces itself before it manages new windows, and a window
  # mapped in that moment stays unmanaged and unmapped (the batch would then
  # start a game of its own). So a probe game is started, once more every
  # half second, until openbox manages one (WM_STATE).
  for _ in $(seq 1 20); do
    "$bin/winmine.exe" --title "$name probe" >/dev/null 2>&1 &
    probe_pid=$!
    for _ in $(seq 1 10); do
      xprop -name "$name probe" WM_STATE 2>/dev/null | grep -q 'window state' && { managed=yes; break; }
      sleep 0.05
    done
    kill "$probe_pid" 2>/dev/null; wait "$probe_pid" 2>/dev/null || true
    [[ $managed == yes ]] && break
  done
  [[ $managed == yes ]] || { echo "$name: openbox manages no window" >&2; exit 1; }
}
