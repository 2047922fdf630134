#!/usr/bin/env bash
# run_show.sh CASE MUSICSHOW SHOWTOOL WITH_XVFB DEMO_SHOW DEMO_ARCHIVE: makes a show folder from the demo
# show (the music files, and the archive's content as a folder named Brisalta.vfs), changes what the
# case needs, runs the program there on a fresh virtual screen and acts as its user.
set -euo pipefail
case=$1 program=$2 showtool=$3 with_xvfb=$4 demo_show=$5 demo_archive=$6

if [ -z "${INNER:-}" ]; then
  INNER=1 exec "$with_xvfb" -s 1024x768x24 bash "$0" "$@"
fi

work=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill $pid 2>/dev/null; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; [ -n "${KEEP_SHOTS:-}" ] && cp "$work"/*.png "$KEEP_SHOTS"/; cat "$work/stderr" >&2 2>/dev/null || true; exit 1; }
caption=https://musicshow.example.org/

make_show() {
  mkdir -p "$work/show"
  cp "$demo_show"/*.mod "$demo_show"/*.ogg "$work/show/"
  cp -r "$demo_archive" "$work/show/Brisalta.vfs"
}
config() { sed -i "s/^\( *$1 *\)[0-9.]*/\1$2/" "$work/show/Brisalta.vfs/musicshow.txt"; }
# Same-length renaming keeps every chunk of the scene file intact.
rename_in_scene() { perl -pi -e "s/$1/$2/g" "$work/show/Brisalta.vfs/scene.kvf"; }

source "$(dirname "$0")/../lib/user.sh"

shot() { import -window root "$work/$1.png"; }
brightness() { convert "$work/$1.png" -colorspace gray -format '%[fx:mean]' info:; }
# Root-mean-square difference of two shots (0..1), over the whole screen or a WxH+X+Y region.
difference() {
  local a=$work/$1.png b=$work/$2.png
  if [ -n "${3:-}" ]; then
    convert "$a" -crop "$3" +repage "$work/a.png"; convert "$b" -crop "$3" +repage "$work/b.png"
    a=$work/a.png b=$work/b.png
  fi
  compare -metric RMSE "$a" "$b" null: 2>&1 | sed 's/.*(\(.*\))/\1/' || true
}
above() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b) }'; }
# A click acts on the button highlighted in the last frame drawn, and software rendering draws few
# frames a second: the pointer rests before the press and the press lasts a few frames.
click() { xdotool mousemove "$1" "$2"; sleep 1.5; xdotool mousedown 1; sleep 0.5; xdotool mouseup 1; sleep 1.5; }

start_show() {
  cd "$work/show"
  "$program" 2>"$work/stderr" &
  pid=$!
  wait_for_window "$caption" >/dev/null || fail "no show window"
}
# Waits until the screen is no longer black: the show has loaded and begun to fade in.
wait_for_fade_in() {
  for _ in $(seq 120); do
    shot fading
    above "$(brightness fading)" 0.01 && return 0
    sleep 0.25
  done
  fail "the screen never faded in"
}

# Waits until the picture stops brightening: the fade-in is over (the scene's own motion is slow).
wait_for_fade_in_end() {
  sleep 4
  shot settled
  for _ in $(seq 30); do
    sleep 1
    previous=$(brightness settled)
    shot settled
    above 0.004 "$(awk -v a="$previous" -v b="$(brightness settled)" 'BEGIN { d = b - a; print (d < 0 ? -d : d) }')" &&
      return 0
  done
  fail "the picture never settled after the fade-in"
}

# Seconds from the start of the raw disk-driver output to its first sample above silence; none if silent.
first_sound_at() {
  sox -t raw -r 44100 -e floating-point -b 32 -c 2 "$1" -t dat - 2>/dev/null |
    awk '!/^;/ && !found && ($2 > 0.001 || $2 < -0.001 || $3 > 0.001 || $3 < -0.001) { print $1; found = 1 }'

}

TEXT_BOX=160x55+40+40

# A show of the tone playlist in a 640x480 window, one second's pause before the first tone, its sound
# written by SDL's disk driver to $work/audio.raw; arguments go to the program.
start_tone_show() {
  make_show
  config autoSecPause 1.0
  tone_playlist
  export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$work/audio.raw
  cd "$work/show"
  "$program" --size 640x480 "$@" --log "$work/log" 2>"$work/stderr" &
  pid=$!
}

# A playlist of three steady tones (440, 660 and 880 Hz at half of full scale) in place of the demo's music,
# so that what the program plays tells its sound system's state: which track, at what volume, or nothing.
tone_playlist() {
  local i=1 list=
  for f in 440 660 880; do
    sox -n -r 22050 -c 1 "$work/show/tone$i.wav" synth 120 sine $f vol 0.5
    list="$list        soundFile \"tone$i.wav\"\n"
    i=$((i + 1))
  done
  perl -0pi -e "s/audioFiles\s*\{[^}]*\}/audioFiles\n    {\n$list    }/" "$work/show/Brisalta.vfs/musicshow.txt"
}
# The RMS level of the left channel and its frequency (from its zero crossings) over the last 0.2 s the
# disk audio driver wrote.
sound_now() {
  tail -c 70560 "$work/audio.raw" >"$work/tail.raw"
  sox -t raw -r 44100 -e floating-point -b 32 -c 2 "$work/tail.raw" -t dat - 2>/dev/null |
    awk '!/^;/ { n++; sum += $2 * $2; if (n > 1 && (($2 < 0) != (last < 0))) crossings++; last = $2 }
      END { if (n == 0) { print 0, 0; exit } print sqrt(sum / n), crossings / 2 / (n / 44100) }'
}
# expect_sound WHAT FREQUENCY VOLUME: the program comes to play the tone of FREQUENCY Hz at VOLUME of 100
# (a frequency of 0: silence) within 6 s; the disk driver's file may lag behind the clock.
expect_sound() {
  local heard
  for _ in $(seq 24); do
    sleep 0.25
    heard=$(sound_now)
    awk -v h="$heard" -v f="$2" -v v="$3" 'BEGIN { split(h, x, " "); want = 0.3536 * v / 100
      if (f == 0) exit !(x[1] < 0.002)
      exit !(x[1] > want - 0.02 && x[1] < want + 0.02 && x[2] > f * 0.9 && x[2] < f * 1.1) }' && return 0
  done
  fail "$1: heard RMS and frequency $heard, not $2 Hz at volume $3"
}

case $case in
fade_in_and_first_track)
  make_show
  config autoSecPause 4.0
  export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$work/audio.raw
  start_show
  shot start
  # The show starts without loading its pictures first, so a loaded machine may take the shot a few
  # frames into the fade-in: nearly black.
  above 0.05 "$(brightness start)" || fail "the first screen is not black"
  wait_for_fade_in
  first=$(brightness fading)
  sleep 1.5
  shot brighter
  above "$(brightness brighter)" "$first" || fail "the picture does not fade in"
  sleep 7
  at=$(first_sound_at "$work/audio.raw")
  [ -n "$at" ] || fail "nothing was heard within 8 s of the fade-in"
  # The output starts before the first frame, so the pause is a lower bound on the silence, less the
  # tenths of a second the disk driver's file falls behind the clock (it sleeps a buffer's length after
  # writing each buffer, and more on a busy machine), which show now that the show starts at once.
  above "$at" 3.5 || fail "the first track started after $at s, before the configured pause"
  shot playing
  xdotool key Escape
  sleep 1.2
  shot fading_out
  above "$(brightness playing)" "$(awk -v b="$(brightness fading_out)" 'BEGIN { print b + 0.03 }')" ||
    fail "Escape does not fade the picture out"
  expect_exit 0
  ;;
buttons_notes_and_credits)
  make_show
  config autoSecPause 1.0
  start_show
  wait_for_fade_in
  sleep 6 # the fade-in is over and the first track (with notes) plays
  shot first_notes
  click 91 712 # next
  shot second_notes
  above "$(difference first_notes second_notes $TEXT_BOX)" 0.05 || fail "next does not show the next track's notes"
  click 53 679 # stop
  shot stopped
  above "$(difference second_notes stopped $TEXT_BOX)" 0.05 || fail "stop leaves the notes"
  convert "$work/stopped.png" -crop $TEXT_BOX -colorspace gray -format '%[fx:maxima]' info: >"$work/max"
  above "$(cat "$work/max")" 0.8 || fail "stop leaves the text box empty"
  click 84 679 # play: the track again, with its notes
  shot replayed
  above 0.03 "$(difference second_notes replayed $TEXT_BOX)" || fail "play does not show the track's notes again"
  click 53 679
  shot stopped_again
  above 0.03 "$(difference stopped stopped_again $TEXT_BOX)" || fail "stop does not show the credits again"
  xdotool key Escape
  expect_exit 0
  ;;
player_keys)
  # The note after a volume change: white text at the top right of the window's picture, shown for 2 s
  # (looked for until then: frames come slowly on a loaded machine) and gone 4 s later. Nothing else
  # there is white: the sky and the floating bodies are coloured.
  whitest() { import -window "$window" "$work/$1.png"; convert "$work/$1.png" -crop 70x24+560+8 +repage \
    -fx 'min(r,min(g,b))' -format '%[fx:maxima]' info:; }
  expect_note() {
    local seen=0
    for _ in $(seq 8); do above "$(whitest note)" 0.8 && { seen=1; break; }; done
    [ "$seen" = 1 ] || fail "no volume note at the top right"
    sleep 4
    above 0.6 "$(whitest no_note)" || fail "the volume note stays"
  }
  start_tone_show --volume 50
  window=$(wait_for_window "$caption") || fail "no show window"
  geometry() { xwininfo -id "$window" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }'; }
  xdotool windowfocus "$window"
  expect_sound "the first track at --volume 50" 440 50
  sleep 4 # the fade-in is over: the volume note below is drawn at full brightness
  # key | what it does | the tone then heard (0: silence) | its volume
  steps=(
    "minus|volume down|440|40"
    "KP_Subtract|the keypad's volume down|440|30"
    "plus|volume up|440|40"
    "KP_Add|the keypad's volume up|440|50"
    "m|mute|0|0"
    "m|unmute|440|50"
    "space|pause|0|0"
    "space|play|440|50"
    "Right|next|660|50"
    "n|next|880|50"
    "Left|previous|660|50"
    "p|previous|440|50"
  )
  for step in "${steps[@]}"; do
    IFS='|' read -r key what tone volume <<<"$step"
    xdotool key "$key"
    [ "$key" = minus ] && expect_note
    expect_sound "$key ($what)" "$tone" "$volume"
  done
  # The log tells the sound system's state after each of the player's keys.
  for line in "Player: volume: track 1 of 3 playing, volume 40" "Player: mute: track 1 of 3 playing, volume 0 (muted)" \
    "Player: pause or play: track 1 of 3 paused, volume 50" "Player: next: track 3 of 3 playing, volume 50" \
    "Player: previous: track 1 of 3 playing, volume 50"; do
    grep -qF -- "$line" "$work/log" || fail "no line '$line' in the log: $(grep Player "$work/log")"
  done
  # Keys reach the program only while its window has the focus.
  xdotool windowfocus "$(xwininfo -root | awk '/Window id:/ { print $4 }')"
  sleep 0.5
  xdotool key m
  sleep 1.5
  expect_sound "m without the focus" 440 50
  xdotool windowfocus "$window"
  sleep 0.5
  [ "$(geometry)" = 640x480 ] || fail "the window is $(geometry), not 640x480"
  xdotool key f
  sleep 2
  [ "$(geometry)" = 1024x768 ] || fail "f: the window is $(geometry), not the screen's 1024x768"
  xwininfo -root | grep -q 'geometry 1024x768+0+0' || fail "f changed the screen's size"
  xdotool key alt+Return
  sleep 2
  [ "$(geometry)" = 640x480 ] || fail "Alt+Enter: the window is $(geometry), not 640x480 again"
  xdotool key Escape
  expect_exit 0
  ;;
media_controls)
  # The desktop's media controls (MPRIS) on a session bus of the test's own: every call is a player
  # command, as a key or a button is, and every change is signalled.
  if [ -z "${IN_BUS:-}" ]; then
    IN_BUS=1 exec dbus-run-session -- bash "$0" "$@"
  fi
  start_tone_show
  wait_for_window "$caption" >/dev/null || fail "no show window"
  # The player takes its name on the bus once the show is built, after its window opens.
  for _ in $(seq 300); do playerctl -l 2>/dev/null | grep -qx musicshow && break; sleep 0.1; done
  playerctl -l | grep -qx musicshow || fail "playerctl does not list the player: $(playerctl -l 2>&1)"
  mpris() { playerctl -p musicshow "$@" 2>&1; }
  expect_sound "the first track" 440 100
  [ "$(mpris status)" = Playing ] || fail "status $(mpris status) while the first track plays"
  [ "$(mpris metadata xesam:title)" = tone1 ] || fail "the first track's title is $(mpris metadata xesam:title)"
  [ "$(mpris metadata mpris:length)" = 120000000 ] || fail "the first track's length is $(mpris metadata mpris:length)"
  playerctl -p musicshow --follow status >"$work/followed" 2>&1 &
  follower=$!
  sleep 1
  mpris pause
  expect_sound "playerctl pause" 0 0
  [ "$(mpris status)" = Paused ] || fail "status $(mpris status) after playerctl pause"
  mpris play-pause
  expect_sound "playerctl play-pause" 440 100
  mpris next
  expect_sound "playerctl next" 660 100
  [ "$(mpris metadata xesam:title)" = tone2 ] || fail "next: the title is $(mpris metadata xesam:title)"
  mpris previous
  expect_sound "playerctl previous" 440 100
  mpris volume 0.5
  expect_sound "playerctl volume 0.5" 440 50
  [ "$(mpris volume)" = 0.500000 ] || fail "the volume reads $(mpris volume) after it was set to 0.5"
  mpris stop
  expect_sound "playerctl stop" 0 0
  [ "$(mpris status)" = Stopped ] || fail "status $(mpris status) after playerctl stop"
  kill "$follower"
  # The changes were signalled as they came (playerctl --follow prints what PropertiesChanged says).
  [ "$(tr '\n' ' ' <"$work/followed")" = "Playing Paused Playing Stopped " ] ||
    fail "the signalled states were: $(cat "$work/followed")"
  # The calls went through the player's commands, which log what they did as the keys' do.
  for line in "Player: pause: track 1 of 3 paused" "Player: next: track 2 of 3 playing" \
    "Player: volume: track 1 of 3 playing, volume 50" "Player: stop: track 1 of 3 stopped"; do
    grep -qF -- "$line" "$work/log" || fail "no line '$line' in the log: $(grep Player "$work/log")"
  done
  mpris metadata mpris:trackid | grep -qx "'/org/musicshow/track/0'" || fail "trackid $(mpris metadata mpris:trackid)"
  dbus-send --session --print-reply --dest=org.mpris.MediaPlayer2.musicshow /org/mpris/MediaPlayer2 \
    org.mpris.MediaPlayer2.Quit >/dev/null || fail "Quit is refused"
  expect_exit 0
  # Without a session bus the show plays as ever, and says so in one line.
  rm -f "$work/audio.raw"
  DBUS_SESSION_BUS_ADDRESS=unix:path=$work/no-bus XDG_RUNTIME_DIR=$work \
    "$program" --size 640x480 --log "$work/log2" 2>"$work/stderr" &
  pid=$!
  window=$(wait_for_window "$caption") || fail "no show window without a bus"
  expect_sound "the first track without a bus" 440 100
  [ "$(grep -c "media controls" "$work/log2")" = 1 ] || fail "not one line on the missing bus: $(cat "$work/log2")"
  grep -q "The desktop's media controls cannot reach the player: no session bus" "$work/log2" ||
    fail "the missing bus is not told: $(cat "$work/log2")"
  xdotool windowfocus "$window" key Escape
  expect_exit 0
  ;;
embedded_cover)
  # A track's own cover (a FLAC picture here) reaches the desktop's media controls as a file of the
  # user's runtime folder that holds the picture's bytes; a track without one has no art.
  if [ -z "${IN_BUS:-}" ]; then
    IN_BUS=1 exec dbus-run-session -- bash "$0" "$@"
  fi
  export XDG_RUNTIME_DIR=$work/run
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  make_show
  config autoSecPause 1.0
  tone_playlist
  ffmpeg -nostdin -v error -f lavfi -i color=c=0x3366cc:size=64x48 -frames:v 1 "$work/cover.png"
  ffmpeg -nostdin -v error -i "$work/show/tone1.wav" -i "$work/cover.png" -map 0 -map 1 -c:a flac -c:v copy \
    -disposition:v attached_pic "$work/show/tone1.flac"
  sed -i 's/tone1\.wav/tone1.flac/' "$work/show/Brisalta.vfs/musicshow.txt"
  cd "$work/show"
  "$program" --size 640x480 --log "$work/log" 2>"$work/stderr" &
  pid=$!
  for _ in $(seq 300); do playerctl -l 2>/dev/null | grep -qx musicshow && break; sleep 0.1; done
  art() { playerctl -p musicshow metadata --format '{{mpris:artUrl}}' 2>&1; }
  title() { playerctl -p musicshow metadata xesam:title 2>&1; }
  for _ in $(seq 300); do [ "$(title)" = tone1 ] && break; sleep 0.1; done
  [ "$(title)" = tone1 ] || fail "the first track is not published: $(title)"
  uri=$(art)
  covers=$XDG_RUNTIME_DIR/musicshow/covers
  case $uri in file://"$covers"/*.png) ;; *) fail "the first track's art is '$uri', not a file in $covers" ;; esac
  cmp "${uri#file://}" "$work/cover.png" || fail "$uri does not hold the cover's bytes"
  [ "$(stat -c %a "$covers")" = 700 ] && [ "$(stat -c %a "$XDG_RUNTIME_DIR/musicshow")" = 700 ] ||
    fail "the covers' folders are open to others: $(stat -c '%a %n' "$covers" "$XDG_RUNTIME_DIR/musicshow")"
  playerctl -p musicshow next
  for _ in $(seq 100); do [ "$(title)" = tone2 ] && break; sleep 0.1; done
  [ "$(title)" = tone2 ] || fail "next: the title is $(title)"
  [ -z "$(art)" ] || fail "a track without a cover has the art $(art)"
  playerctl -p musicshow previous
  for _ in $(seq 100); do [ "$(title)" = tone1 ] && break; sleep 0.1; done
  [ "$(art)" = "$uri" ] || fail "the first track's art is $(art) the second time, not $uri"
  [ "$(ls "$covers" | wc -l)" = 1 ] || fail "the same cover was kept in more than one file: $(ls "$covers")"
  playerctl -p musicshow stop
  dbus-send --session --print-reply --dest=org.mpris.MediaPlayer2.musicshow /org/mpris/MediaPlayer2 \
    org.mpris.MediaPlayer2.Quit >/dev/null || fail "Quit is refused"
  expect_exit 0
  ;;
media_keys)
  # The keyboard's media keys while the show has the focus, as X names them: XF86AudioPause has no key of
  # SDL's, and on this server's layout it is Shift with the XF86AudioPlay key, as xdotool types it.
  start_tone_show
  window=$(wait_for_window "$caption") || fail "no show window"
  xdotool windowfocus "$window"
  expect_sound "the first track" 440 100
  # key | what it does | the tone then heard (0: silence) | its volume
  steps=(
    "XF86AudioPause|pause|0|0"
    "XF86AudioPause|pause, still|0|0"
    "XF86AudioPlay|play|440|100"
    "XF86AudioNext|next|660|100"
    "XF86AudioPrev|previous|440|100"
    "XF86AudioLowerVolume|volume down|440|90"
    "XF86AudioRaiseVolume|volume up|440|100"
    "XF86AudioMute|mute|0|0"
    "XF86AudioMute|unmute|440|100"
    "XF86AudioPlay|pause by the play key|0|0"
    "XF86AudioPlay|play by the play key|440|100"
    "XF86AudioStop|stop|0|0"
  )
  for step in "${steps[@]}"; do
    IFS='|' read -r key what tone volume <<<"$step"
    xdotool key "$key"
    expect_sound "$key ($what)" "$tone" "$volume"
  done
  grep -qF "Player: pause: track 1 of 3 paused" "$work/log" || fail "XF86AudioPause is not the player's pause: $(grep Player "$work/log")"
  # On a keyboard of its own key, as evdev has it: no Shift.
  xmodmap -e "keycode 172 = XF86AudioPlay" -e "keycode 209 = XF86AudioPause"
  sleep 0.5
  xdotool key XF86AudioPlay
  expect_sound "XF86AudioPlay after stop" 440 100
  xdotool key XF86AudioPause
  expect_sound "XF86AudioPause on its own key" 0 0
  xdotool key Escape
  expect_exit 0
  ;;
french_layout)
  # Letters follow the key's label on the user's layout: on a French keyboard M is where ";" is on a US
  # one, and the key in the US M place types ",".
  setxkbmap fr
  start_tone_show
  window=$(wait_for_window "$caption") || fail "no show window"
  xdotool windowfocus "$window"
  expect_sound "the first track" 440 100
  xdotool key comma
  sleep 1.5
  expect_sound "the key in the US M place (comma on a French layout)" 440 100
  xdotool key m
  expect_sound "the key labelled M" 0 0
  xdotool key m
  expect_sound "the key labelled M again" 440 100
  xdotool key n
  expect_sound "the key labelled N" 660 100
  [ "$(grep -c "Player: mute" "$work/log")" = 2 ] || fail "M did not mute and unmute: $(grep Player "$work/log")"
  xdotool key Escape
  expect_exit 0
  ;;
named_sound)
  # On a private sound server with two outputs and a session bus of the test's own: the stream is named
  # as the player, the idle inhibit says what it holds and is held only while music plays, and
  # --audio-device plays on the output named.
  if [ -z "${IN_BUS:-}" ]; then
    IN_BUS=1 exec dbus-run-session -- bash "$0" "$@"
  fi
  source "$(dirname "$0")/../lib/desktop.sh"
  trap '[ -n "$pid" ] && kill $pid 2>/dev/null; stop_desktop; rm -rf "$work"' EXIT
  start_sound_server show
  pactl load-module module-null-sink sink_name=other sink_properties=device.description=Other >/dev/null
  make_show
  config autoSecPause 2.0
  tone_playlist
  export SDL_AUDIODRIVER=pulseaudio
  cd "$work/show"
  "$program" --list-audio-devices >"$work/outputs" || fail "--list-audio-devices failed"
  grep -qx Other "$work/outputs" || fail "--list-audio-devices does not name the output Other: $(cat "$work/outputs")"
  dbus-monitor --session "type='method_call',interface='org.freedesktop.ScreenSaver'" >"$work/inhibits" 2>&1 &
  monitor=$!
  sleep 0.5
  "$program" --size 640x480 --audio-device Other --log "$work/log" 2>"$work/stderr" &
  pid=$!
  window=$(wait_for_window "$caption") || fail "no show window"
  inhibits() { grep -c 'member=Inhibit' "$work/inhibits" || true; }
  sleep 0.5
  [ "$(inhibits)" = 0 ] || fail "the idle inhibit is held before any music plays"
  wait_until 300 sh -c 'pactl list sink-inputs | grep -q "application.name = \"Music Show\""' ||
    fail "no stream named Music Show: $(pactl list sink-inputs)"
  pactl list sink-inputs >"$work/streams"
  for property in 'application.icon_name = "musicshow"' 'media.role = "music"' 'media.name = "Music Show"'; do
    grep -qF "$property" "$work/streams" || fail "the stream lacks $property: $(cat "$work/streams")"
  done
  other=$(pactl list short sinks | awk '$2 == "other" { print $1 }')
  [ "$(pactl list short sink-inputs | awk '{ print $2 }')" = "$other" ] ||
    fail "the stream does not play on the output Other: $(pactl list short sink-inputs)"
  wait_until 100 sh -c "[ \$(grep -c 'member=Inhibit' '$work/inhibits') -ge 1 ]" || fail "no idle inhibit while music plays"
  grep -A3 'member=Inhibit' "$work/inhibits" | grep -q 'string "Music Show"' || fail "the inhibit is not the player's: $(cat "$work/inhibits")"
  grep -A3 'member=Inhibit' "$work/inhibits" | grep -q 'string "Playing music"' || fail "the inhibit does not say what it holds: $(cat "$work/inhibits")"
  xdotool windowfocus "$window"
  xdotool key space # pause: the inhibit is given up
  sleep 1
  xdotool key space # play: it is taken again
  wait_until 100 sh -c "[ \$(grep -c 'member=Inhibit' '$work/inhibits') -ge 2 ]" ||
    fail "the inhibit was not given up and taken again after pause and play: $(grep -c member=Inhibit "$work/inhibits")"
  kill "$monitor"
  xdotool key Escape
  expect_exit 0
  ;;
page_down_changes_camera)
  make_show
  config autoSecPause 1000.0 # no music, so no sync point cuts the camera
  config slideShowTime 1000.0 # and no cross-fade changes the picture
  start_show
  wait_for_fade_in
  wait_for_fade_in_end
  # The scene's own motion over 2 s; the picture after the key is held to twice as much motion as the
  # time since the shot before it allows (at least a quarter of 2 s), so that a shot a loaded machine
  # takes late is not taken for the cut.
  shot a; sleep 2; shot b
  still=$(difference a b)
  before=$(date +%s.%N)
  xdotool key Next
  for _ in $(seq 4); do # a loaded machine may take a while to draw the next frame
    sleep 0.5
    shot c
    limit=$(awk -v s="$still" -v t="$(awk -v b="$before" -v n="$(date +%s.%N)" 'BEGIN { print n - b }')" \
      'BEGIN { f = t / 2; if (f < 0.25) f = 0.25; print 2 * s * f + 0.02 }')
    cut=$(difference b c)
    above "$cut" "$limit" && break
  done
  above "$cut" "$limit" || fail "Page Down changed the picture by $cut, the animation alone by $still in 2 s"
  xdotool key Escape
  expect_exit 0
  ;;
stream_times_cut_camera)
  # A stream whose sync file holds "at 2.5" and "at 7.25": the camera cuts twice, when the sound of those
  # times is played. Each shot is placed in the sound by how much of it the disk driver had been handed
  # just before and just after the shot (frames of 8 bytes); the track's start is its first sound.
  make_show
  config autoSecPause 6.0 # past the fade-in
  config slideShowTime 1000.0
  sox -n -r 44100 -c 2 "$work/show/tone.wav" synth 12 sine 220 vol 0.5
  perl -0pi -e 's/audioFiles\s*\{[^}]*\}/audioFiles\n    {\n        soundFile "tone.wav"\n    }/' \
    "$work/show/Brisalta.vfs/musicshow.txt"
  printf 'at 2.5\r\nat 7.25\r\n' >"$work/show/Brisalta.vfs/tone.sync.txt"
  export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$work/audio.raw
  cd "$work/show"
  # A small window draws fast and is shot fast, so that the scene moves little from shot to shot.
  "$program" --size 320x240 2>"$work/stderr" &
  pid=$!
  window=$(wait_for_window "$caption") || fail "no show window"
  handed() { stat -c %s "$work/audio.raw" 2>/dev/null | awk '{ print $1 / 8 }'; }
  n=0
  while above 17 "$(handed | awk '{ print $1 / 44100 }')"; do
    before=$(handed); import -window "$window" "$work/s$n.png"; echo "$n $before $(handed)" >>"$work/shots"
    n=$((n + 1))
  done
  xdotool key Escape
  start=$(first_sound_at "$work/audio.raw")
  [ -n "$start" ] || fail "the stream was never heard"
  # The scene region, clear of the text box and the buttons; a cut changes it far more than the motion.
  for i in $(seq 1 $((n - 1))); do
    echo "$i $(difference "s$((i - 1))" "s$i" 220x160+90+40)" >>"$work/differences"
  done
  # The scene moves too, more from shot to shot when the machine is busy: a cut is a difference far
  # above those of the shots on either side. A busy machine's motion may stand out as well, so each
  # time must have a cut in its window, which is all this asks (the render test shows there are no
  # other cuts).
  cuts=$(awk '{ d[$1] = $2 } END { for (i = 2; i < NR; i++) { m = d[i - 1] > d[i + 1] ? d[i - 1] : d[i + 1]
      if (d[i] > 1.25 * m) print i } }' "$work/differences")
  # The window in the track's time in which each cut came: from just before the shot before it to
  # just after the shot that shows it, a quarter of a second either side for the frame being drawn.
  windows=$(for i in $cuts; do
    awk -v i="$i" -v s="$start" '$1 == i - 1 { from = $2 } $1 == i { to = $3 }
      END { printf "%.2f-%.2f ", from / 44100 - s - 0.25, to / 44100 - s + 0.25 }' "$work/shots"
  done)
  echo "cuts within $windows s of the track"
  for time in 2.5 7.25; do
    for window in $windows; do
      awk -v w="$window" -v t="$time" 'BEGIN { split(w, x, "-"); exit !(x[1] <= t && t <= x[2]) }' && continue 2
    done
    fail "no cut at $time s: cuts within $windows; differences: $(tr '\n' ' ' <"$work/differences")"
  done
  expect_exit 0
  ;;
huge_picture_count)
  # The pictures are found by listing the archive: a count far past them costs nothing more.
  make_show
  config numSlidePics 2000000000
  timeout 60 "$showtool" check "$work/show" >"$work/out" 2>"$work/stderr" || fail "check failed or hung: $(cat "$work/out")"
  grep -q "numSlidePics 2000000000" "$work/out" || fail "no word of the count: $(cat "$work/out")"
  start_show
  wait_for_fade_in # within its bound: the show has started
  case $(xwininfo -root -tree) in *'"Error:"'*) fail "a box for a count the show takes" ;; esac
  kill "$pid"
  ;;
missing_archive)
  make_show
  rm -rf "$work/show/Brisalta.vfs"
  cd "$work/show"
  "$program" 2>"$work/stderr" &
  pid=$!
  box=$(wait_for_window "Error:") || fail "no error box"
  case $(xwininfo -root -tree) in *"\"$caption\""*) fail "the show's window was opened" ;; esac
  xdotool windowfocus "$box"
  xdotool key Return
  expect_exit 255
  grep -q "Failed to open resource file" "$work/stderr" || fail "no message"
  ;;
scene_without_box17)
  make_show
  rename_in_scene Box17 BoxZZ
  start_show
  answer_box "Error:" Return
  expect_exit 255
  grep -q "Can't find equalizer mesh 'Box17'" "$work/stderr" || fail "no message"
  ;;
check_demo)
  make_show
  "$showtool" check "$work/show" >"$work/out" 2>"$work/stderr" || fail "check failed: $(cat "$work/out")"
  [ "$(cat "$work/out")" = "0 error(s), 0 warning(s)" ] || fail "problems in the demo show: $(cat "$work/out")"
  ;;
check_broken_show)
  make_show
  rename_in_scene Box17 BoxZZ
  rename_in_scene Box30 BoxYY
  rm "$work/show/Brisalta.vfs/Pictures/005.jpg" "$work/show/Brisalta.vfs/Textures/ui_ctrl_but.tga"
  sed -i 's/soundFile "groove.ogg" 60/soundFile "missing.xm"/' "$work/show/Brisalta.vfs/musicshow.txt"
  code=0
  "$showtool" check "$work/show" >"$work/out" 2>"$work/stderr" || code=$?
  [ "$code" != 0 ] || fail "check passed a broken show"
  for line in "error: Can't find equalizer mesh 'Box17'" "error: Can't find equalizer mesh 'Box30'" \
    "warning: track 'missing.xm' does not exist; the show skips it" \
    "error: Failed to load 'ui_ctrl_but.tga': Textures\\ui_ctrl_but.tga is missing or does not decode" \
    "warning: picture 'Pictures\\005.jpg' is missing or does not decode; the show skips it"; do
    # Each problem's line begins so; errors go on to say what to do.
    LINE=$line awk 'index($0, ENVIRON["LINE"]) == 1 { found = 1 } END { exit !found }' "$work/out" ||
      fail "no line '$line' in: $(cat "$work/out")"
  done
  [ "$(tail -n 1 "$work/out")" = "3 error(s), 2 warning(s)" ] || fail "no count at the end: $(cat "$work/out")"
  head -n -1 "$work/out" | grep -qv '^\(error\|warning\): ' && fail "a line that is not a problem: $(cat "$work/out")"
  ;;
esac
echo "PASS: $case"
