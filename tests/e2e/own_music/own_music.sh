#!/usr/bin/env bash
# own_music.sh CASE MUSICSHOW WITH_XVFB DEMO_SHOW DROP_FILES: makes music as people keep it (an album
# folder whose first track carries magenta cover art, a disc in a sub-folder, a playlist), starts the
# player with the names the case gives, as a user or a desktop would, and checks that it plays at once
# what it was given (through SDL's disk driver), shows the cover art on the slide screen, and ends with
# 0 on Escape.
set -euo pipefail
case=$1 program=$2 with_xvfb=$3 demo_show=$4 drop_files=$5
if [ -z "${INNER:-}" ]; then
  INNER=1 exec "$with_xvfb" -s 1024x768x24 bash "$0" "$@"
fi
work=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill $pid 2>/dev/null; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; [ -n "${KEEP_SHOTS:-}" ] && cp "$work"/*.png "$KEEP_SHOTS"/; cat "$work/stderr" >&2 2>/dev/null || true; exit 1; }
source "$(dirname "$0")/../lib/user.sh"
caption=https://musicshow.example.org/

tone() { # FILE HZ SECONDS [ffmpeg output options...]
  local file=$1 hz=$2 seconds=$3; shift 3
  ffmpeg -nostdin -v error -y -f lavfi -i "sine=frequency=$hz:duration=$seconds:sample_rate=48000" "$@" "$file"
}
music="$work/My Music"
mkdir -p "$music/Album/Disc 2" "$music/Lists"
ffmpeg -nostdin -v error -f lavfi -i "color=c=0xff00ff:size=480x480" -frames:v 1 "$work/cover.png"
ffmpeg -nostdin -v error -y -f lavfi -i "sine=frequency=440:duration=4:sample_rate=48000" -i "$work/cover.png" \
  -map 0 -map 1 -c:a aac -c:v png -disposition:v attached_pic -metadata title="Morning" "$music/Album/Track 2.m4a"
tone "$music/Album/Track 10.ogg" 660 3 -c:a libvorbis
tone "$music/Album/Disc 2/Ärta.flac" 880 3
printf '#EXTM3U\n../Album/Disc 2/\xc3\x84rta.flac\n../Album/Track 2.m4a\nhttp://radio.example.org/live\n' >"$music/Lists/mix.m3u8"

# The frequency of the loudest of the candidate tones in the first second of sound the program played,
# and when it began (seconds after the audio output opened: said, not judged, as a loaded machine
# takes its time to load the stage).
first_tone() {
  python3 - "$work/audio.raw" <<'PY'
import array, math, sys
samples = array.array('f', open(sys.argv[1], 'rb').read())[0::2]
start = next((i for i, s in enumerate(samples) if abs(s) > 0.05), None)
if start is None:
    print("silence"); sys.exit()
window = samples[start + 2205:start + 2205 + 22050]
def level(hz):
    w = 2 * math.pi * hz / 44100
    return math.hypot(sum(s * math.cos(w * i) for i, s in enumerate(window)),
                      sum(s * math.sin(w * i) for i, s in enumerate(window)))
print(max((440, 660, 880), key=level), "at", round(start / 44100, 2))
PY
}
# The tones heard, one a second (candidates 440, 660 and 880 Hz; "-" for silence), joined by blanks.
tones_heard() {
  python3 - "$work/audio.raw" <<'PY'
import array, math, sys
samples = array.array('f', open(sys.argv[1], 'rb').read())[0::2]
heard = []
for start in range(0, len(samples) - 4410, 44100):
    window = samples[start:start + 4410]
    def level(hz):
        w = 2 * math.pi * hz / 44100
        return math.hypot(sum(s * math.cos(w * i) for i, s in enumerate(window)),
                          sum(s * math.sin(w * i) for i, s in enumerate(window))) / len(window)
    best = max((440, 660, 880), key=level)
    heard.append(str(best) if level(best) > 0.05 else "-")
print(" ".join(heard))
PY
}
# The share of the screen that is the cover's magenta.
magenta() { convert "$work/$1.png" -fuzz 12% -fill white -opaque '#ff00ff' -fill black +opaque white -format '%[fx:mean]' info:; }
# The share of the slide screen that is the orange of the built-in artwork's bars.
artwork() {
  convert "$work/$1.png" -crop 480x360+272+92 +repage -fuzz 15% -fill white -opaque '#f08030' -fill black +opaque white \
    -format '%[fx:mean]' info:
}
above() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b) }'; }

start() { # names to play...
  SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw" "$program" --windowed "$@" 2>"$work/stderr" &
  pid=$!
  wait_for_window "$caption" >/dev/null || fail "no show window"
}
look_for_cover() {
  for _ in $(seq 60); do
    import -window root "$work/shot.png"
    above "$(magenta shot)" 0.03 && return 0
    sleep 0.5
  done
  fail "the cover art never came on the slide screen"
}
# The next slide, of a folder whose music has no art: the built-in artwork, and no word of a fault.
look_for_artwork() {
  for _ in $(seq 60); do
    import -window root "$work/shot.png"
    above "$(artwork shot)" 0.02 && ! above "$(magenta shot)" 0.001 && break
    sleep 0.5
  done
  above "$(artwork shot)" 0.02 || fail "the built-in artwork never came for the folder without art"
  ! grep -i "picture" "$work/stderr" || fail "a picture was reported"
}
quit() {
  xdotool key --window "$(window_named "$caption")" Escape 2>/dev/null || xdotool key Escape
  expect_exit 0
}

expected=440 cover=yes
case $case in
folder) start "$music/Album" ;;
playlist) expected=880; start "$music/Lists/mix.m3u8" ;;
uri) start "file://$(python3 -c 'import sys, urllib.parse; print(urllib.parse.quote(sys.argv[1]))' "$music/Album/Track 2.m4a")" ;;
files) start "$music/Album/Track 2.m4a" "$music/Album/Track 10.ogg" ;;
archive)
  cover=no expected=
  cp -r "$demo_show" "$work/show"
  start "$work/show/Brisalta.vfs" ;;
drop)
  expected=660
  start "$music/Album/Track 10.ogg"
  sleep 2
  "$drop_files" "$(window_named "$caption")" "$music/Album/Track 2.m4a" "$work/cover.png" || fail "the drop was not taken"
  sleep 4 # the dropped track follows the one that plays
  ;;
esac

[ "$cover" = no ] || look_for_cover
# The album's second disc has no art.
[ "$case" = folder ] && look_for_artwork
# A show waits its pause (autoSecPause) before its first track, and fades in.
[ "$cover" = yes ] && sleep 2 || sleep 12
quit
[ -s "$work/audio.raw" ] || fail "nothing was played"
heard=$(first_tone)
[ "$heard" != silence ] || fail "only silence was played"
if [ -n "$expected" ]; then
  [ "${heard%% *}" = "$expected" ] || fail "the first tone heard was ${heard%% *} Hz, not $expected Hz"
fi
case $case in
drop) tones_heard | grep -q "660 .*440" || fail "the dropped track did not play after the first: $(tones_heard)" ;;
playlist) grep -q "radio.example.org/live' is a network address" "$work/stderr" || fail "the network entry was not named" ;;
esac
echo "PASS: $case (heard ${heard})"
