#!/usr/bin/env bash
# faults.sh CASE MUSICSHOW DEMO_SHOW DEMO_ARCHIVE, on a virtual screen: runs the program in a copy of
# the demo show with the fault of CASE and checks that it carries on, or ends with its message and
# exit code 255 (-1).
set -euo pipefail
case=$1 program=$2 demo_show=$3 demo_archive=$4
work=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; cat "$work/stderr" >&2 2>/dev/null || true; exit 1; }

mkdir -p "$work/show"
cp "$demo_show"/*.mod "$demo_show"/*.ogg "$work/show/"
cp -r "$demo_archive" "$work/show/Brisalta.vfs"

start() { (cd "$work/show" && exec "$program" --windowed) 2>"$work/stderr" & pid=$!; }
source "$(dirname "$0")/../lib/user.sh"
expect_message() { grep -qF "$1" "$work/stderr" || fail "no message '$1'"; }

case $case in
music_deleted)
  start
  window=$(wait_for_window https://musicshow.example.org/) || fail "no show window"
  sleep 5
  rm "$work"/show/*.mod "$work"/show/*.ogg
  for _ in 1 2 3; do
    xdotool mousemove --window "$window" 91 712 sleep 1 mousedown 1 sleep 0.5 mouseup 1 sleep 1
  done
  sleep 3
  kill -0 "$pid" 2>/dev/null || fail "the program ended when its music went"
  [ -z "$(window_named Error:)" ] || fail "an error box is up"
  xdotool key --window "$window" Escape
  expect_exit 0
  ;;
garbage_archive)
  rm -r "$work/show/Brisalta.vfs"
  head -c 4096 /dev/urandom >"$work/show/Brisalta.vfs"
  start
  box=$(wait_for_window Error:) || fail "no error box"
  xdotool windowfocus "$box" key Return
  expect_exit 255
  expect_message "Failed to open resource file"
  ;;
no_audio_device)
  export SDL_AUDIODRIVER=no-such-driver
  start
  box=$(wait_for_window Error:) || fail "no error box"
  xdotool windowfocus "$box" key Return
  expect_exit 255
  expect_message "SoundSystem::Create()::BASS_Init()"
  ;;
no_display)
  unset DISPLAY
  start
  expect_exit 255
  expect_message "there is no display"
  expect_message "The display could not be set up"
  ;;
*) fail "unknown case $case" ;;
esac
