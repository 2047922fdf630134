#!/usr/bin/env bash
# signals.sh CASE MUSICSHOW DEMO_SHOW DEMO_ARCHIVE, on a virtual screen: brings the program in a copy of
# the demo show into the state of CASE, sends SIGTERM and then, in a second run, SIGINT, and checks that
# the process and its box are gone at once each time. display_killed kills the X server under
# the playing show instead: the show ends with its message and exit code 255.
set -euo pipefail
case=$1 program=$2 demo_show=$3 demo_archive=$4
work=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; cat "$work/stderr" >&2 2>/dev/null || true; exit 1; }
source "$(dirname "$0")/../lib/user.sh"

mkdir -p "$work/show"
cp "$demo_show"/*.mod "$demo_show"/*.ogg "$work/show/"
cp -r "$demo_archive" "$work/show/Brisalta.vfs"
archive="$work/show/Brisalta.vfs"
state=Error:
case $case in
missing_scene) rm "$archive/scene.kvf" ;;
no_audio_device) export SDL_AUDIODRIVER=no-such-driver ;;
bad_panel_picture) head -c 300 /dev/urandom >"$archive/Textures/ui_ctrl.tga" ;;
bad_configuration) printf 'parameters\n{\n  autoSecPause 5\n' >"$archive/musicshow.txt" ;;
playing) state=https://musicshow.example.org/ ;;
display_killed)
  # An X server of its own, which the test may kill.
  fifo="$work/displayfd"
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$fifo" 2>/dev/null &
  xvfb=$!
  read -r number <"$fifo"
  export DISPLAY=:$number
  (cd "$work/show" && exec "$program" --windowed --log "$work/show.log") 2>"$work/stderr" &
  pid=$!
  wait_for_window https://musicshow.example.org/ >/dev/null || fail "no show window"
  sleep 2
  kill -KILL "$xvfb"
  expect_exit 255
  grep -qF "The connection to the display :$number was lost" "$work/stderr" || fail "no message of the loss"
  grep -qF "The connection to the display :$number was lost" "$work/show.log" ||
    fail "the loss is not in the log"
  echo "PASS: $case"
  exit 0
  ;;
*) fail "unknown case $case" ;;
esac

# Gone at once: the process, and the box of its own it showed. It takes a few milliseconds; the test
# allows 5 s, so that a machine busy with other work does not fail it, where a process that ignores
# the signal never ends.
expect_gone() {
  for _ in $(seq 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$pid" 2>/dev/null && fail "still running 5 s after SIG$1 ($case)"
  wait "$pid" 2>/dev/null || true
  pid=
  for _ in $(seq 50); do
    [ -z "$(window_named Error:)" ] && return
    sleep 0.1
  done
  fail "its box is still on the screen 5 s after SIG$1 ($case)"
}

for signal in TERM INT; do
  (cd "$work/show" && exec "$program" --windowed) 2>"$work/stderr" &
  pid=$!
  wait_for_window "$state" >/dev/null || fail "no window '$state' ($case)"
  sleep 1
  kill -"$signal" "$pid"
  expect_gone "$signal"
done
echo "PASS: $case"
