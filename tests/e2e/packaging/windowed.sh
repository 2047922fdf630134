#!/usr/bin/env bash
# windowed.sh MUSICSHOW SHOW-FOLDER, on a 1280x1024 virtual screen: `musicshow --windowed SHOW-FOLDER`
# opens a 1024x768 window without asking about a full-screen mode (the screen has no 1024x768 mode, so
# a full-screen attempt would ask), leaves the screen's size alone, plays the show of that folder (started
# elsewhere, so the folder was entered), shows the package's icon, and ends with 0 on Escape.
set -euo pipefail
program=$1 folder=$2
work=$(mktemp -d)
pid=
trap '[ -z "$pid" ] || kill "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  xwininfo -root -tree | grep -E '^ +0x' >&2 || true
  cat "$work/stderr" >&2 || true
  exit 1
}

source "$(dirname "$0")/../lib/user.sh"

# The top-level 1024x768 window, whatever its caption, once it is there (software GL starts slowly).
wait_for_show_window() {
  for _ in $(seq 300); do
    id=$(xwininfo -root -tree | awk '/^     0x/ && / 1024x768\+/ { print $1; exit }')
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}

(cd "$work" && exec "$program" --windowed "$folder") 2>"$work/stderr" &
pid=$!
window=$(wait_for_show_window) || fail "no 1024x768 window"
# Faded in from black, the show is a scene of many colours; a blank screen or an error box has few.
for _ in $(seq 60); do
  # The window may not be mapped yet when it is first listed: then there is nothing to read.
  import -window "$window" "$work/shot.png" 2>/dev/null || { sleep 0.5; continue; }
  [ "$(convert "$work/shot.png" -format '%[fx:mean>0.02]' info:)" = 1 ] && break
  sleep 0.5
done
colours=$(convert "$work/shot.png" -format '%k' info:)
[ "$colours" -gt 200 ] || fail "the window shows $colours colours, not the show"
case $(xwininfo -root -tree) in *'"COpenGLDevice"'*) fail "a full-screen question was asked" ;; esac
xwininfo -root | grep -q 'geometry 1280x1024+0+0' || fail "the screen's size changed"
kill -0 "$pid" 2>/dev/null || fail "the program ended by itself"
# The window carries the package's icon (64x64, its colours, not a blank square).
LC_ALL=C.UTF-8 xprop -id "$window" _NET_WM_ICON >"$work/icon" 2>&1 || fail "no icon property: $(cat "$work/icon")"
grep -q 'Icon (64 x 64)' "$work/icon" || fail "the window has no 64x64 icon: $(head -c 300 "$work/icon")"
[ "$(grep -o '[░▒▓█]' "$work/icon" | sort -u | wc -l)" -ge 2 ] || fail "the icon is one flat colour"
xdotool windowfocus "$window"
xdotool key Escape
expect_exit 0
echo "PASS: windowed"
