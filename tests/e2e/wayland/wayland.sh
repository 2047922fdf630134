#!/usr/bin/env bash
# wayland.sh SCALE MUSICSHOW DEMO_SHOW DEMO_ARCHIVE: the demo show run as a native Wayland client, in a
# 640x480 window on the 640x480 output of weston.sh at SCALE, as its user would run it: SDL reports its
# Wayland driver and the window's surface at SCALE times its size; the X screen weston draws into
# shows the picture, with the notes' text drawn at the output's own pixels (at scale 2 not blown up);
# a click on a button where it is drawn works it; Escape ends the show. KEEP_SHOTS=FOLDER keeps the
# screenshots.
set -euo pipefail
scale=$1 program=$2 demo_show=$3 demo_archive=$4
width=$((640 * scale)) height=$((480 * scale))

work=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill $pid 2>/dev/null; rm -rf "$work"' EXIT
keep_shots() { [ -n "${KEEP_SHOTS:-}" ] && cp "$work"/*.png "$KEEP_SHOTS"/ || true; }
fail() {
  echo "FAIL (scale $scale): $*" >&2
  keep_shots
  cat "$work/stderr" >&2 2>/dev/null || true
  exit 1
}
source "$(dirname "$0")/../lib/user.sh"

# The output as weston drew it into its window at the top left of the X screen.
shot() { import -window root -crop "${width}x${height}+0+0" +repage "$work/$1.png"; }
brightness() { convert "$work/$1.png" -colorspace gray -format '%[fx:mean]' info:; }
above() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b) }'; }
# A rectangle of the 1024x768 design space in the output's pixels, as WxH+X+Y.
design_rect() { echo "$(($3 * width / 1024))x$(($4 * height / 768))+$(($1 * width / 1024))+$(($2 * height / 768))"; }
# How far a region of a shot is from itself brought down to half its pixels and smoothly up again
# (RMSE, 0..1): near 0 for a picture the compositor blew up from half as many pixels (as it does for a
# window drawn at its coordinates), more the more detail the picture has at the output's own pixels.
# The demo's notes give about 0.02 blown up and 0.09 drawn at full pixels; its scene 0.01 and 0.04.
detail_beyond_half() {
  convert "$work/$1.png" -crop "$2" +repage "$work/region.png"
  convert "$work/region.png" -scale 50% -resize 200% "$work/halved.png"
  compare -metric RMSE "$work/region.png" "$work/halved.png" null: 2>&1 | sed 's/.*(\(.*\))/\1/' || true
}

mkdir -p "$work/show"
cp "$demo_show"/*.mod "$demo_show"/*.ogg "$work/show/"
cp -r "$demo_archive" "$work/show/Brisalta.vfs"
sed -i 's/^\( *autoSecPause *\)[0-9.]*/\11.0/' "$work/show/Brisalta.vfs/musicshow.txt"
cd "$work/show"
"$program" --size 640x480 --log "$work/log" 2>"$work/stderr" &
pid=$!

wait_for_line() {
  for _ in $(seq 300); do
    grep -q "$1" "$work/log" 2>/dev/null && return 0
    kill -0 "$pid" 2>/dev/null || fail "the show ended before the log said '$1'"
    sleep 0.1
  done
  fail "the log never said '$1': $(cat "$work/log" 2>/dev/null)"
}
wait_for_line "Display: "
grep -qF "Display: SDL's wayland driver, a window of 640x480 drawn at ${width}x${height} pixels" "$work/log" ||
  fail "not drawn natively at the output's pixels: $(grep 'Display: ' "$work/log")"

for _ in $(seq 120); do
  shot fading
  above "$(brightness fading)" 0.01 && break
  sleep 0.25
done
above "$(brightness fading)" 0.01 || fail "the output never showed the show"
sleep 6 # the fade-in is over and the first track's notes are shown
shot "playing_at_scale_$scale"

text_box=$(design_rect 40 40 165 53)
convert "$work/playing_at_scale_$scale.png" -crop "$text_box" -colorspace gray -format '%[fx:maxima]' info: \
  >"$work/text"
above "$(cat "$work/text")" 0.8 || fail "no white text in the text box"
text_detail=$(detail_beyond_half "playing_at_scale_$scale" "$text_box")
scene_detail=$(detail_beyond_half "playing_at_scale_$scale" "$(design_rect 0 160 1024 448)")
echo "scale $scale: detail beyond half resolution: text $text_detail, scene $scene_detail"
if [ "$scale" = 2 ]; then
  above "$text_detail" 0.05 || fail "the text is blown up from half its pixels (detail $text_detail)"
  above "$scene_detail" 0.025 || fail "the scene is blown up from half its pixels (detail $scene_detail)"
fi

# Pause, clicked in the middle of its rectangle where it is drawn (design 59,695 - 79,714).
xdotool mousemove $((69 * width / 1024)) $((704 * height / 768))
sleep 1.5
xdotool mousedown 1
sleep 0.5
xdotool mouseup 1
for _ in $(seq 100); do grep -q "Player: button 'pause'" "$work/log" && break; sleep 0.1; done
grep -q "Player: button 'pause'" "$work/log" ||
  fail "the pause button is not hit where it is drawn: $(grep 'Player' "$work/log")"

xdotool key Escape
expect_exit 0
keep_shots
