# Sourced by the end-to-end scripts that run the show on a desktop of their own: a window manager
# (openbox) on the script's X screen, and a private sound server (PulseAudio) with null sinks, whose
# sockets, state and configuration live in a scratch folder, so that nothing reaches the machine's own
# sound server or a real device. The script defines fail MESSAGE and work (a scratch folder), and
# calls stop_desktop from its EXIT trap: everything started here is stopped there, also on failure.

desktop_pids=()

# Waits up to $1 tenths of a second for the command after it to succeed.
wait_until() {
  local tenths=$1; shift
  for _ in $(seq "$tenths"); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

window_manager_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

# openbox with its default settings (HOME is the scratch folder: no user's own).
start_window_manager() {
  HOME=$work XDG_CONFIG_HOME=$work/config openbox --sm-disable >"$work/openbox.log" 2>&1 &
  desktop_pids+=($!)
  wait_until 300 window_manager_running || fail "openbox did not start"
}

# The private server, with one null sink named $1 (default "show"). PULSE_SERVER points the show at it.
pulse_dir=
start_sound_server() {
  pulse_dir=$work/pulse
  mkdir -p "$pulse_dir"
  cat >"$pulse_dir/default.pa" <<PA
load-module module-native-protocol-unix socket=$pulse_dir/native auth-anonymous=1
load-module module-null-sink sink_name=${1:-show}
set-default-sink ${1:-show}
PA
  export PULSE_SERVER=unix:$pulse_dir/native PULSE_RUNTIME_PATH=$pulse_dir/runtime
  export PULSE_STATE_PATH=$pulse_dir/state PULSE_CLIENTCONFIG=/dev/null
  run_sound_server
}

# Starts the server of start_sound_server again, as a restart after a crash would.
run_sound_server() {
  HOME=$pulse_dir XDG_RUNTIME_DIR=$pulse_dir/runtime XDG_CONFIG_HOME=$pulse_dir/config \
    DBUS_SESSION_BUS_ADDRESS=disabled: DBUS_SYSTEM_BUS_ADDRESS=disabled: \
    pulseaudio -n -F "$pulse_dir/default.pa" --daemonize=no --exit-idle-time=-1 --use-pid-file=no \
    --disable-shm=yes --log-target=stderr >>"$pulse_dir/server.log" 2>&1 &
  sound_server_pid=$!
  desktop_pids+=($sound_server_pid)
  wait_until 300 pactl info >/dev/null 2>&1 || fail "the sound server did not start"
}

stop_sound_server() {
  kill -9 "$sound_server_pid" 2>/dev/null
  wait "$sound_server_pid" 2>/dev/null || true
}

stop_desktop() {
  for p in "${desktop_pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${desktop_pids[@]}"; do wait "$p" 2>/dev/null || true; done
  desktop_pids=()
}

# The X id of the window (client, not frame) that has the focus.
focused_window() { printf '0x%x\n' "$(xdotool getwindowfocus)"; }

# The client windows of the window manager, bottom to top.
stacking_order() { xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/,//g'; }

# The window state (Normal, Iconic, Withdrawn) the window manager gave client $1.
wm_state() { xprop -id "$1" WM_STATE | awk '/window state:/ { print $3 }'; }
