# Sourced by the end-to-end scripts and the soak, which act as the user of a program on an X screen. The
# script defines fail MESSAGE and keeps the program's process id in pid. Waits are long (30 s) because
# software rendering on a busy machine starts and draws slowly.

# The id of the top-level window captioned $1, if there is one now.
window_named() { xwininfo -root -tree | awk -v name="\"$1\":" '$2 == name && !found { print $1; found = 1 }'; }

# The id of the top-level window captioned $1, once it is there.
wait_for_window() {
  local id
  for _ in $(seq 300); do
    id=$(window_named "$1")
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}

# Whether window $1 is mapped and viewable now.
is_viewable() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }

# Answers the message box captioned $1 with key $2. The box is listed the moment it is made, before it
# is mapped: a focus asked for then fails, and the key goes to another window and is lost. So the key
# is sent once the box is shown and holds the focus (sent once only: a second key would reach the box
# that may come after this one).
answer_box() {
  local box
  box=$(wait_for_window "$1") || fail "no box captioned $1"
  for _ in $(seq 300); do
    is_viewable "$box" && break
    sleep 0.1
  done
  is_viewable "$box" || fail "the box captioned $1 was never shown"
  timeout 10 xdotool windowfocus --sync "$box" || true
  xdotool key "$2"
}

# Waits for the program to end and checks its exit code is $1.
expect_exit() {
  for _ in $(seq 300); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$pid" 2>/dev/null && fail "the program is still running 30 s later"
  local code=0
  wait "$pid" || code=$?
  pid=
  [ "$code" = "$1" ] || fail "exit code $code, not $1"
}
