#!/usr/bin/env bash
# start_display.sh CASE MUSICSHOW WITH_XVFB SHOW_DIR: starts musicshow in the show folder SHOW_DIR on a
# fresh virtual screen and acts as its user. fullscreen: 1024x768 screen, the window covers it, Escape
# ends with 0 (after the show's fade-out).
# focus_away_and_back: while the focus is elsewhere the program sleeps and takes no keys; then it goes on.
# small_screen_yes / small_screen_no: 800x600 screen, the question box appears and is answered.
# desktop_WxH: --fullscreen-desktop on a WxH screen: no question, no mode change, the show in the centred
# 4:3 area with black bars beside it, and the panel's next button at its scaled place changes the track.
set -euo pipefail
case=$1 program=$2 with_xvfb=$3 show_dir=$4

if [ -z "${INNER:-}" ]; then
  screen=1024x768x24
  case $case in
  small_screen_*) screen=800x600x24 ;;
  desktop_*) screen=${case#desktop_}x24 ;;
  esac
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
screen_size() { xdpyinfo | awk '/dimensions:/ { print $2 }'; }
before=$(screen_size)
options=
case $case in desktop_*) options=--fullscreen-desktop ;; esac
"$program" $options 2>"$work/stderr" &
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
desktop_*)
  window=$(wait_for_window https://musicshow.example.org/) || fail "no show window"
  [ "$(geometry_of "$window")" = "$before" ] || fail "window is $(geometry_of "$window") on a $before screen"
  read -r width height <<<"${before/x/ }"
  # The 4:3 area: the full height with bars left and right, or the full width with bars above and below.
  if [ $((width * 3)) -gt $((height * 4)) ]; then
    area_w=$((height * 4 / 3)) area_h=$height
  else
    area_w=$width area_h=$((width * 3 / 4))
  fi
  left=$(((width - area_w) / 2)) top=$(((height - area_h) / 2))
  # Long enough for the fade-in and the first track (after its 5 s pause), whose notes fill the text box.
  sleep 14
  case $(xwininfo -root -tree) in *'"COpenGLDevice"'*) fail "a question was asked" ;; esac
  [ "$(screen_size)" = "$before" ] || fail "the screen's mode changed from $before to $(screen_size)"
  import -window root "$work/playing.png"
  max_of() { convert "$work/$1.png" -crop "$2" +repage -colorspace gray -format '%[fx:maxima]' info:; }
  mean_of() { convert "$work/$1.png" -crop "$2" +repage -colorspace gray -format '%[fx:mean]' info:; }
  for bar in "${left}x${height}+0+0" "${left}x${height}+$((left + area_w))+0" "${width}x${top}+0+0" \
    "${width}x${top}+0+$((top + area_h))"; do
    case $bar in 0x* | *x0+*) continue ;; esac
    [ "$(max_of playing "$bar")" = 0 ] || fail "the bar $bar is not black"
  done
  [ "$(convert "$work/playing.png" -crop "${area_w}x${area_h}+$left+$top" +repage -colorspace gray \
    -format '%[fx:mean>0.05]' info:)" = 1 ] || fail "the area ${area_w}x${area_h}+$left+$top is dark"
  # Scaled from the 1024x768 design: the next button's centre (91, 712) and the text box (40..205, 40..93).
  scale() { awk -v v="$1" -v s="$area_h" 'BEGIN { printf "%d", v * s / 768 }'; }
  text_box="$(scale 165)x$(scale 53)+$((left + $(scale 40)))+$((top + $(scale 40)))"
  xdotool mousemove $((left + $(scale 91))) $((top + $(scale 712)))
  sleep 1.5
  xdotool mousedown 1
  sleep 0.5
  xdotool mouseup 1
  sleep 2
  import -window root "$work/next.png"
  changed=$(compare -metric RMSE <(convert "$work/playing.png" -crop "$text_box" +repage png:-) \
    <(convert "$work/next.png" -crop "$text_box" +repage png:-) null: 2>&1 | sed 's/.*(\(.*\))/\1/' || true)
  awk -v c="$changed" 'BEGIN { exit !(c > 0.05) }' || fail "next did not change the notes ($changed)"
  [ "$(max_of next "${text_box}")" != 0 ] || fail "the text box is empty"
  xdotool key Escape
  expect_exit 0
  ;;
esac
echo "PASS: $case"
