#!/usr/bin/env bash
# start_display.sh CASE MUSICSHOW WITH_XVFB SHOW_DIR: starts musicshow in the show folder SHOW_DIR on a
# fresh virtual screen and acts as its user. fullscreen: 1024x768 screen, the window covers it, Escape
# ends with 0 (after the show's fade-out).
# focus_away_and_back: while the focus is elsewhere the program sleeps and takes no keys; then it goes on.
# small_screen_yes / small_screen_no: 800x600 screen, the question box appears and is answered.
set -euo pipefail
case=$1 program=$2 with_xvfb=$3 show_dir=$4

if [ -z "${INNER:-}" ]; then
  screen=1024x768x24
  case $case in small_screen_*) screen=800x600x24 ;; esac
  INNER=1 exec "$with_xvfb" -s "$screen" bash "$0" "$@"
fi

work=$(mktemp -d)
pid=
trap '[ -z "$pid" ] || kill "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  kill -0 "$pid" 2>/dev/null || echo "(the program has ended)" >&2
  xwininfo -root -tree | grep -E '^ +0x' >&2 || true
  cat "$work/stderr" >&2 || true
  exit 1
}

source "$(dirname "$0")/../lib/user.sh"
geometry_of() { xwininfo -id "$1" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }'; }

# The window, once the show has loaded and begun to fade in from black (keys pressed while it loads
# may meet a focus change of the same moment and be dropped with the device's buffer).
check_show_window() {
  window=$(wait_for_window https://musicshow.example.org/) || fail "no show window"
  [ "$(geometry_of "$window")" = 1024x768 ] || fail "window is $(geometry_of "$window")"
  for _ in $(seq 60); do
    import -window "$window" "$work/shot.png"
    [ "$(convert "$work/shot.png" -format '%[fx:mean>0.02]' info:)" = 1 ] && return 0
    sleep 0.5
  done
  fail "the show never faded in"
}

cd "$show_dir"
"$program" 2>"$work/stderr" &
pid=$!

case $case in
fullscreen)
  check_show_window
  case $(xwininfo -root -tree) in *'"COpenGLDevice"'*) fail "a question was asked" ;; esac
  xdotool key Escape
  expect_exit 0
  ;;
focus_away_and_back)
  check_show_window
  xdotool windowfocus "$(xwininfo -root | awk '/Window id:/ { print $4 }')"
  sleep 0.5
  xdotool key Escape
  sleep 0.5
  kill -0 "$pid" 2>/dev/null || fail "an inactive program took a key"
  xdotool windowfocus "$window"
  sleep 0.5
  [ "$(geometry_of "$window")" = 1024x768 ] || fail "window is $(geometry_of "$window") after the focus came back"
  xdotool key Escape
  expect_exit 0
  ;;
small_screen_yes)
  answer_box COpenGLDevice Return
  check_show_window
  grep -q "The Requested Fullscreen Mode Is Not Supported By" "$work/stderr" || fail "question text"
  xdotool key Escape
  expect_exit 0
  ;;
small_screen_no)
  answer_box COpenGLDevice Escape
  answer_box "Error:" Return
  expect_exit 255
  grep -q "The display could not be set up" "$work/stderr" || fail "no message"
  ;;
esac
echo "PASS: $case"
