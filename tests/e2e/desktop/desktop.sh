#!/usr/bin/env bash
# desktop.sh CASE MUSICSHOW DEMO_SHOW DEMO_ARCHIVE, on a virtual screen of its own: the show as a laptop
# user's desktop treats it, with a window manager (openbox) and, where the case needs sound, a private
# sound server. Each case runs the real program in a copy of the demo show.
set -euo pipefail
case=$1 program=$2 demo_show=$3 demo_archive=$4
work=$(mktemp -d)
pid=
source "$(dirname "$0")/../lib/user.sh"
source "$(dirname "$0")/../lib/desktop.sh"
cleanup() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
  stop_desktop
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  echo "--- the show's standard error:" >&2
  cat "$work/stderr" >&2 2>/dev/null || true
  [ -z "$pulse_dir" ] || { echo "--- the sound server's log:" >&2; tail -20 "$pulse_dir/server.log" >&2; }
  exit 1
}

mkdir -p "$work/show"
cp "$demo_show"/*.mod "$demo_show"/*.ogg "$work/show/"
cp -r "$demo_archive" "$work/show/Brisalta.vfs"
caption=https://musicshow.example.org/

start() { (cd "$work/show" && exec "$program" "$@") 2>"$work/stderr" & pid=$!; }

has_above() { xprop -id "$1" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE; }

# A window of the show (--windowed, --size) is an ordinary window: not kept above the others, and left
# as it is when another window takes the focus.
ordinary_window() {
  start "$@"
  local window xterm_pid
  window=$(wait_for_window "$caption") || fail "no show window"
  wait_until 300 test "$(wm_state "$window")" = Normal || fail "the show window was never mapped"
  ! has_above "$window" || fail "$* window is kept above the others"
  xterm -title other-window -geometry 30x4+0+0 2>"$work/xterm.log" &
  xterm_pid=$!
  desktop_pids+=($xterm_pid)
  local other
  other=$(wait_for_window other-window) || fail "no xterm"
  # As a user clicks it (the window manager may keep a new window from taking the focus).
  xterm_focused() { xdotool windowactivate "$other" 2>/dev/null; test "$(focused_window)" = "$other"; }
  wait_until 300 xterm_focused ||
    fail "the xterm never got the focus: it is $(wm_state "$other"), the focus is on $(focused_window)"
  # The old show minimised itself as soon as the focus left it; give it three seconds to do so.
  for _ in $(seq 30); do
    [ "$(wm_state "$window")" = Normal ] || fail "$* window became $(wm_state "$window") when it lost the focus"
    sleep 0.1
  done
  ! has_above "$window" || fail "$* window is kept above the others after losing the focus"
  # It goes on playing: the middle of the screen, the show's picture, moves.
  still_drawing() {
    shot "$work/first.png"
    sleep 1
    shot "$work/second.png"
    above "$(region_difference "$work/first.png" "$work/second.png" 200x150+540+437)" 0.01
  }
  wait_until 10 still_drawing || fail "$* window stopped drawing when it lost the focus"
  kill -0 "$pid" 2>/dev/null || fail "the show ended"
  kill "$xterm_pid"
  xdotool windowactivate --sync "$window" key Escape
  expect_exit 0
}

shot() { import -window root "$1"; }
# The root-mean-square difference (0..1) of region $3 (WxH+X+Y) of screenshots $1 and $2.
region_difference() {
  convert "$1" -crop "$3" +repage "$work/a.png"
  convert "$2" -crop "$3" +repage "$work/b.png"
  compare -metric RMSE "$work/a.png" "$work/b.png" null: 2>&1 | sed 's/.*(\(.*\))/\1/'
}
above() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b) }'; }
# The player panel at the bottom left is drawn (the show has faded in).
panel_drawn() { shot "$work/panel.png"; above "$(convert "$work/panel.png" -crop 100x84+24+660 -format '%[fx:mean]' info:)" 0.1; }

# Where each button of the panel is drawn lit (its highlight: WxH+X+Y on the 1024x768 screen), the point
# the pointer is moved to, and what the log says when it is clicked (N: the playlist's length; none: a
# scroll arrow).
buttons=(
  "29x22+39+668 50 680 button 'stop': track 1 of N stopped"
  "28x22+70+668 84 679 button 'play, or resume when paused': track 1 of N playing"
  "24x23+57+693 69 704 button 'pause': track 1 of N paused"
  "32x29+69+702 91 712 button 'next track': track 2 of N playing"
  "31x30+37+702 52 712 button 'previous track': track 1 of N playing"
  "14x13+202+99 210 105"
  "13x13+203+20 209 26"
)
TEXT_BOX=165x53+40+40

# The pointer moved absolutely onto each button lights it, and a click there acts on that button.
pointer_follows() {
  start --log "$work/log.txt"
  wait_for_window "$caption" >/dev/null || fail "no show window"
  wait_until 300 panel_drawn || fail "the panel was never drawn"
  for entry in "${buttons[@]}"; do
    read -r lit x y said <<<"$entry"
    xdotool mousemove 600 300
    sleep 0.5
    shot "$work/away.png"
    xdotool mousemove "$x" "$y"
    lit_now() { shot "$work/over.png"; above "$(region_difference "$work/away.png" "$work/over.png" "$lit")" 0.05; }
    wait_until 50 lit_now || fail "the pointer at $x,$y did not light the button drawn at $lit"
    if [ -n "$said" ]; then
      xdotool click 1
      wait_until 50 grep -qE "Player: ${said/ of N / of [0-9]+ }" "$work/log.txt" ||
        fail "a click at $x,$y did not give '$said'; the log has: $(grep Player: "$work/log.txt" | tail -3)"
    else
      # A scroll arrow scrolls the notes while it is held.
      shot "$work/before.png"
      xdotool mousedown 1
      scrolled() { shot "$work/held.png"; above "$(region_difference "$work/before.png" "$work/held.png" "$TEXT_BOX")" 0.02; }
      wait_until 50 scrolled || { xdotool mouseup 1; fail "holding the arrow at $x,$y did not scroll the notes"; }
      xdotool mouseup 1
    fi
  done
  xdotool key Escape
  expect_exit 0
}

# The screen's size changed by another program under the show in its switched 1024x768 mode: the
# picture fits the new screen, with the panel in its place at the new scale.
screen_changed() {
  start
  local window
  window=$(wait_for_window "$caption") || fail "no show window"
  wait_until 300 panel_drawn || fail "the panel was never drawn"
  # The picture fades in: the panel is taken once it has stopped changing.
  panel_steady() {
    cp "$work/panel.png" "$work/panel-before.png"
    sleep 0.5
    panel_drawn && ! above "$(region_difference "$work/panel-before.png" "$work/panel.png" 100x84+24+660)" 0.02
  }
  wait_until 100 panel_steady || fail "the panel never stopped changing"
  convert "$work/panel.png" -crop 100x84+24+660 +repage -resize 78x66! "$work/panel-small.png"
  xrandr --newmode 800x600_test 40 800 840 968 1056 600 601 605 628
  xrandr --addmode screen 800x600_test
  local changed_at=$SECONDS
  xrandr --output screen --mode 800x600_test
  local size difference
  fitted() {
    shot "$work/now.png"
    convert "$work/now.png" -crop 78x66+19+516 +repage "$work/panel-now.png"
    size=$(xwininfo -id "$window" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }')
    difference=$(compare -metric RMSE "$work/panel-small.png" "$work/panel-now.png" null: 2>&1 | sed 's/.*(\(.*\))/\1/')
    [ "$size" = 800x600 ] && ! above "$difference" 0.12
  }
  wait_until 100 fitted ||
    fail "the picture did not fit the 800x600 screen: the window is $size, the panel differs by $difference"
  echo "fitted within $((SECONDS - changed_at)) s of the change"
  xdotool key Escape
  expect_exit 0
}

# No sound server at start: the fatal box is the top window, says why, and Enter ends the show with 255.
no_sound_server() {
  export SDL_AUDIODRIVER=pulseaudio PULSE_SERVER=unix:$work/no-server/native
  start
  local box
  box=$(wait_for_window Error:) || fail "no error box"
  top_is_box() { test "$(stacking_order | awk '{ print $NF }')" = "$box"; }
  wait_until 100 top_is_box || fail "the box is not the top window: the stacking is $(stacking_order), the box $box"
  xprop -id "$box" WM_NAME | grep -q Error: || fail "the top window is not the box"
  # Enter, as a user presses it, reaches the box: it has the focus.
  wait_until 100 test "$(focused_window)" = "$box" || fail "the box does not have the focus"
  xdotool key Return
  expect_exit 255
  grep -qF "SoundSystem::Create()::BASS_Init() -> no sound output could be opened: Could not" "$work/stderr" ||
    fail "the message does not name the cause"
}

# Whether the monitor of sink $1 carries sound: half a second of it recorded, louder than near silence.
sink_has_sound() {
  timeout 2 parec -d "$1.monitor" --format=s16le --rate=44100 --channels=2 --raw --latency-msec=50 \
    >"$work/heard.raw" 2>/dev/null &
  local recorder=$!
  sleep 0.5
  kill "$recorder" 2>/dev/null || true
  wait "$recorder" 2>/dev/null || true
  [ -s "$work/heard.raw" ] || return 1
  above "$(sox -t raw -r 44100 -e signed -b 16 -c 2 "$work/heard.raw" -n stat 2>&1 |
    awk '/RMS +amplitude/ { print $3 }')" 0.005
}

# The show plays on the private server's sink $1; returns once it is heard there.
wait_for_sound_on() {
  local since=$SECONDS
  until sink_has_sound "$1"; do
    [ $((SECONDS - since)) -lt 30 ] || fail "no sound on sink $1 in 30 s"
  done
  echo "sound on $1 $((SECONDS - since)) s after asking"
}

expect_log() { grep -qF "$1" "$work/log.txt" || fail "the log has no line '$1'"; }

# The output goes away while the show plays (the server restarts, the last sink is unloaded), and comes
# back: the show is heard again, and the log says once that it was lost and once that it is back.
sound_comes_back() {
  start_sound_server show
  export SDL_AUDIODRIVER=pulseaudio
  start --windowed --log "$work/log.txt"
  wait_for_window "$caption" >/dev/null || fail "no show window"
  wait_for_sound_on show
  if [ "$1" = server_restarts ]; then
    stop_sound_server
    run_sound_server
    wait_for_sound_on show
  else
    pactl unload-module module-null-sink
    pactl load-module module-null-sink sink_name=new >/dev/null
    pactl set-default-sink new
    wait_for_sound_on new
  fi
  kill -0 "$pid" 2>/dev/null || fail "the show ended"
  expect_log "The sound output was lost"
  expect_log "The sound output is back"
  [ "$(grep -c 'The sound output was lost' "$work/log.txt")" = 1 ] || fail "the loss is in the log more than once"
  xdotool search --name "$caption" windowactivate --sync key Escape 2>/dev/null ||
    xdotool key Escape
  expect_exit 0
}

case $case in
server_restarts | sink_replaced)
  start_window_manager
  sound_comes_back "$case"
  ;;
no_sound_server)
  start_window_manager
  no_sound_server
  ;;
windowed_is_ordinary)
  start_window_manager
  ordinary_window --windowed
  ;;
sized_is_ordinary)
  start_window_manager
  ordinary_window --size 640x480
  ;;
pointer_follows)
  start_window_manager
  pointer_follows
  ;;
screen_changed)
  start_window_manager
  screen_changed
  ;;
*) fail "unknown case $case" ;;
esac
