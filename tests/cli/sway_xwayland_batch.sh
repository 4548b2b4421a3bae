#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# demineur-batch on a Wayland desktop through Xwayland: sway, headless, with
# the game floating and a tiled X terminal beside it that holds the focus.
# Under Xwayland the X stacking order follows the keyboard focus, not what
# the compositor draws, and the compositor places floating windows itself:
# the game must be played where it is, from its own pixels, and never
# passed over as covered (which starts a second game).
#   sway_xwayland_batch.sh BATCH_EXE WINMINE_EXE CASE
# CASE: terminal-focused (the terminal keeps the focus for the whole batch)
#       focus-moves (the focus goes from the terminal to the game and back
#       every 0.3 s during the batch)
#       started-by-player (no game open: the batch starts it, at its level;
#       5 games)
# sway refuses to run as root: as root, sway and the clients run as nobody,
# from a private copy of the programs and a private XDG_RUNTIME_DIR.
set -euo pipefail
batch_exe=$1 winmine_exe=$2 case_name=$3
games=20
[[ "$case_name" == started-by-player ]] && games=5

fail() { echo "sway batch ($case_name): FAIL: $*" >&2; exit 1; }
for tool in sway swaymsg Xwayland xterm; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/install-deps.sh)"
done

work=$(mktemp -d /tmp/demineur-sway-XXXXXX)
sway_pid="" focus_pid="" own_pids=() stat_fields=""

# Every process of the session that is still there: sway's descendants
# (Xwayland, what its config ran), ours, and the games started from our
# copy of winmine.exe (a game outlives the batch that started it).
# Read from /proc, without a program per process: the machine may be busy.
# proc_stat PID sets stat_fields to the fields of /proc/PID/stat after the
# name (which may hold blanks): the state, then the parent.
proc_stat() {
  local line
  read -r line 2>/dev/null <"/proc/$1/stat" || return 1
  stat_fields=${line##*) }
}
descendants() {
  local parent=$1 entry pid
  local -a fields
  for entry in /proc/[0-9]*; do
    pid=${entry#/proc/}
    proc_stat "$pid" || continue
    read -r -a fields <<<"$stat_fields"
    if [[ "${fields[1]}" == "$parent" ]]; then
      echo "$pid"
      descendants "$pid"
    fi
  done
}
game_pids() {
  find /proc -mindepth 2 -maxdepth 2 -name exe -lname "$work/bin/winmine.exe" 2>/dev/null | cut -d/ -f3
  return 0
}
# A process that has ended but is not yet collected (a zombie) is gone.
running() {
  proc_stat "$1" || return 1
  [[ "$stat_fields" != Z* ]]
}
stop_pids() {
  local pid
  for pid in "$@"; do kill "$pid" 2>/dev/null || true; done
  for pid in "$@"; do
    for _ in $(seq 1 50); do running "$pid" || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null || true
  done
}
cleanup() {
  # The clients first, then sway, which ends its Xwayland; then whatever of
  # sway's is left.
  local session=()
  [[ -n "$sway_pid" ]] && session=($(descendants "$sway_pid"))
  stop_pids $focus_pid "${own_pids[@]}" $(game_pids)
  if [[ -n "$sway_pid" ]]; then
    stop_pids "$sway_pid"
    wait "$sway_pid" 2>/dev/null || true
  fi
  stop_pids "${session[@]}"
  rm -rf "$work"
}
trap cleanup EXIT

# A copy the unprivileged user can read and run: the build may lie under a
# folder of root's. demineur-batch finds winmine.exe beside itself.
mkdir -p "$work/bin" "$work/run" "$work/home"
cp "$batch_exe" "$work/bin/demineur-batch"
cp "$winmine_exe" "$work/bin/winmine.exe"
chmod 755 "$work" "$work/bin" "$work/bin/demineur-batch" "$work/bin/winmine.exe"
as_user=()
if [[ $(id -u) -eq 0 ]]; then
  command -v setpriv >/dev/null || fail "setpriv is missing (util-linux)"
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
  chown nobody:nogroup "$work/run" "$work/home"
fi
chmod 700 "$work/run"

cat >"$work/sway.config" <<EOF
xwayland enable
output HEADLESS-1 resolution 1280x1024
for_window [instance="winmine"] floating enable
exec sh -c 'printf "%s\n" "\$DISPLAY" >"\$XDG_RUNTIME_DIR/x-display.tmp" && mv "\$XDG_RUNTIME_DIR/x-display.tmp" "\$XDG_RUNTIME_DIR/x-display"'
EOF
chmod 644 "$work/sway.config"

session_env=(env -i "PATH=/usr/bin:/bin" "HOME=$work/home" "XDG_RUNTIME_DIR=$work/run" "LANG=C.UTF-8"
  WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman)
"${session_env[@]}" "${as_user[@]}" sway -c "$work/sway.config" >"$work/sway.log" 2>&1 &
sway_pid=$!

# sway writes the display of its Xwayland once it runs its config.
for _ in $(seq 1 200); do
  [[ -s "$work/run/x-display" ]] && break
  kill -0 "$sway_pid" 2>/dev/null || fail "sway ended: $(tail -n 20 "$work/sway.log")"
  sleep 0.1
done
[[ -s "$work/run/x-display" ]] || fail "sway gave no X display within 20 s: $(tail -n 20 "$work/sway.log")"
x_display=$(head -n1 "$work/run/x-display")
swaysock=$(ls "$work"/run/sway-ipc.*.sock 2>/dev/null | head -n1)
[[ -n "$swaysock" ]] || fail "no sway IPC socket in $work/run"
# The sanitizers' options of the test command reach the programs, with
# their suppression files copied where the user can read them.
sanitizer_env=()
for name in ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS TSAN_OPTIONS; do
  value=${!name:-}
  [[ -n "$value" ]] || continue
  if [[ "$value" =~ suppressions=([^ :]+) ]]; then
    cp "${BASH_REMATCH[1]}" "$work/$name.supp"
    chmod 644 "$work/$name.supp"
    value=${value/"${BASH_REMATCH[1]}"/"$work/$name.supp"}
  fi
  sanitizer_env+=("$name=$value")
done
client_env=("${session_env[@]}" "${sanitizer_env[@]}" "DISPLAY=$x_display" "SWAYSOCK=$swaysock")
sway_msg() { "${client_env[@]}" "${as_user[@]}" swaymsg "$@"; }

# Waits until sway maps a window matching a criterion (its tree names it).
wait_for_window() {
  local key=$1 value=$2
  for _ in $(seq 1 200); do
    sway_msg -t get_tree 2>/dev/null | grep -q "\"$key\": \"$value\"" && return 0
    sleep 0.1
  done
  fail "no window with $key $value within 20 s"
}

"${client_env[@]}" "${as_user[@]}" xterm -class DemineurTerm >/dev/null 2>&1 &
own_pids+=($!)
wait_for_window class DemineurTerm

if [[ "$case_name" != started-by-player ]]; then
  # The game open before the batch, at another level than the batch's.
  "${client_env[@]}" "${as_user[@]}" "$work/bin/winmine.exe" --level beginner >/dev/null 2>&1 &
  own_pids+=($!)
  wait_for_window instance winmine
fi
sway_msg '[class="DemineurTerm"] focus' >/dev/null || fail "swaymsg could not focus the terminal"

if [[ "$case_name" == focus-moves ]]; then
  # The person goes back to the terminal twice as often as to the game.
  (
    while :; do
      for target in '[class="DemineurTerm"]' '[class="DemineurTerm"]' '[instance="winmine"]'; do
        sleep 0.3
        sway_msg "$target focus" >/dev/null 2>&1 || true
      done
    done
  ) &
  focus_pid=$!
fi

status=0
out=$(cd "$work" && timeout 300 "${client_env[@]}" "${as_user[@]}" "$work/bin/demineur-batch" --games "$games" \
  --level expert 2>&1) || status=$?
if [[ -n "$focus_pid" ]]; then
  kill "$focus_pid" 2>/dev/null || true
  wait "$focus_pid" 2>/dev/null || true
  focus_pid=""
fi

[[ $status -eq 0 ]] || fail "demineur-batch exited with $status: $out"
grep -q "^Won [0-9]* games out of $games " <<<"$out" || fail "no summary of $games games: $out"
if grep -q "passed over" <<<"$out"; then fail "the game was passed over: $out"; fi
games_running=$(game_pids | wc -l)
[[ $games_running -eq 1 ]] || fail "$games_running games running after the batch, not one: $out"
if [[ "$case_name" == started-by-player ]]; then
  # Started at the batch's level: the window opened at the expert size.
  command_line=$(tr '\0' ' ' <"/proc/$(game_pids)/cmdline")
  [[ "$command_line" == *"--level expert"* ]] || fail "the game was started as: $command_line"
fi
echo "sway batch ($case_name): $games expert games on $x_display: $(grep "^Won" <<<"$out")"
