#!/usr/bin/env bash
# hostile.sh CASE MUSICSHOW SHOWTOOL DEMO_SHOW DEMO_ARCHIVE, on a virtual screen: hands the program or
# showtool what a careless or hostile user might (music that is no file, a picture whose header lies,
# numbers that are no numbers, an interrupted or size-limited pack, a killed render's leftovers, an
# error box to answer from the keyboard) and checks that each ends in a clear message or works, in
# bounded time and memory, leaving nothing behind.
set -euo pipefail
case=$1 program=$2 showtool=$3 demo_show=$4 demo_archive=$5
work=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; cat "$work/stderr" >&2 2>/dev/null || true; exit 1; }
source "$(dirname "$0")/../lib/user.sh"

make_show() {
  mkdir -p "$work/show"
  cp "$demo_show"/*.mod "$demo_show"/*.ogg "$work/show/"
  cp -r "$demo_archive" "$work/show/Brisalta.vfs"
}
config="$work/show/Brisalta.vfs/musicshow.txt"
start() { (cd "$work/show" && exec "$program" --windowed) 2>"$work/stderr" & pid=$!; }
check() { code=0; timeout 60 "$showtool" check "$work/show" >"$work/out" 2>&1 || code=$?; }
expect_line() { grep -qxF "$1" "$work/out" || fail "no line '$1' in: $(cat "$work/out")"; }
# A line that begins with $1 (and goes on to say what to do).
expect_line_starting() {
  LINE=$1 awk 'index($0, ENVIRON["LINE"]) == 1 { found = 1 } END { exit !found }' "$work/out" ||
    fail "no line beginning '$1' in: $(cat "$work/out")"
}
expect_message() { grep -qF "$1" "$work/stderr" || fail "no message '$1'"; }
peak_mib() { awk '/VmHWM/ { print int($2 / 1024) }' "/proc/$pid/status"; }
# A process that has ended: its id names no one now.
dead_pid() { sh -c 'echo $$'; }

# A big folder to pack: incompressible, so that writing it takes a while.
make_pack_folder() {
  mkdir -p "$work/folder"
  head -c 150000000 /dev/urandom >"$work/folder/big.bin"
}
left_over() { ls -A "$work" | grep -E '^(out\.vfs|\.out)' || true; }

case $case in
music_that_is_no_file)
  # A FIFO, a device behind a link, a folder: each is refused at once and skipped after its pause;
  # the show then plays the real track, with memory bounded and Escape still heard.
  make_show
  mkfifo "$work/show/pipe.ogg"
  ln -s /dev/zero "$work/show/zero.mod"
  mkdir "$work/show/folder.xm"
  sed -i 's/^\( *autoSecPause *\)[0-9.]*/\11/' "$config"
  sed -i 's|soundFile "tecnoballz.mod"|soundFile "pipe.ogg"\n        soundFile "zero.mod"\n        soundFile "folder.xm"\n        soundFile "tecnoballz.mod"|' "$config"
  check
  [ "$code" = 0 ] || fail "check failed: $(cat "$work/out")"
  expect_line "warning: track 'pipe.ogg' is a FIFO (named pipe), not a music file; the show skips it"
  expect_line "warning: track 'zero.mod' is a device, not a music file; the show skips it"
  expect_line "warning: track 'folder.xm' is a folder, not a music file; the show skips it"
  start
  window=$(wait_for_window https://musicshow.example.org/) || fail "no show window"
  for _ in $(seq 60); do
    grep -q "folder.xm is a folder" "$work/stderr" && break
    sleep 0.5
  done
  expect_message "pipe.ogg is a FIFO (named pipe), not a music file; the track is skipped"
  expect_message "zero.mod is a device, not a music file; the track is skipped"
  expect_message "folder.xm is a folder, not a music file; the track is skipped"
  sleep 3
  [ "$(peak_mib)" -lt 600 ] || fail "the show grew to $(peak_mib) MiB"
  xdotool key --window "$window" Escape
  expect_exit 0
  ;;
lying_mask)
  # The mask's header claims an image type there is none of: check and the show give one verdict.
  make_show
  printf '\x63' | dd of="$work/show/Brisalta.vfs/Textures/ui_ctrl_a.tga" bs=1 seek=2 conv=notrunc 2>/dev/null
  check
  [ "$code" != 0 ] || fail "check passed a show that cannot start"
  expect_line_starting "error: Failed to load 'ui_ctrl.tga': Textures\\ui_ctrl.tga or its alpha mask Textures\\ui_ctrl_a.tga is missing or does not decode"
  start
  answer_box "Error:" Return
  expect_exit 255
  expect_message "Failed to load 'ui_ctrl.tga'"
  ;;
numbers_that_are_no_numbers)
  make_show
  sed -i 's/^\( *autoSecPause *\)[0-9.]*/\1nan/' "$config"
  check
  expect_line "warning: musicshow.txt: autoSecPause nan is not a number; 5 is used instead"
  start
  answer_box "Error:" Return
  window=$(wait_for_window https://musicshow.example.org/) || fail "no show window"
  expect_message "musicshow.txt: autoSecPause nan is not a number; 5 is used instead"
  sleep 2
  kill -0 "$pid" 2>/dev/null || fail "the show ended after the warning"
  # No window manager gives the focus back when the box has gone.
  xdotool windowfocus "$window"
  sleep 1
  xdotool key --window "$window" Escape
  expect_exit 0
  ;;
pack_interrupted)
  make_pack_folder
  cd "$work"
  for signal in INT TERM HUP; do
    "$showtool" pack folder out.vfs 2>"$work/stderr" &
    pid=$!
    for _ in $(seq 100); do
      [ -n "$(left_over)" ] && break
      sleep 0.05
    done
    [ -n "$(left_over)" ] || fail "pack wrote nothing to interrupt"
    kill -"$signal" "$pid"
    code=0
    wait "$pid" || code=$?
    pid=
    [ "$code" -gt 128 ] || fail "pack ended with $code after SIG$signal, not by the signal"
    [ -z "$(left_over)" ] || fail "SIG$signal left $(left_over)"
  done
  ;;
pack_size_limit)
  make_pack_folder
  cd "$work"
  code=0
  (ulimit -f 20000 && exec "$showtool" pack folder out.vfs) 2>"$work/stderr" || code=$?
  [ "$code" = 1 ] || fail "pack ended with $code under a file-size limit"
  expect_message "File too large"
  [ -z "$(left_over)" ] || fail "the size limit left $(left_over)"
  ;;
stale_temporaries)
  # What a pack and a render killed outright (SIGKILL) leave is removed, and said, by the next run.
  make_show
  mkdir "$work/folder"
  echo text >"$work/folder/a.txt"
  cd "$work"
  dead=$(dead_pid)
  echo partial >"out.vfs.partial-$dead.Ab12Cd"
  echo video >".out.mp4.render-$dead-1.mp4"
  "$showtool" pack folder out.vfs >/dev/null 2>"$work/stderr" || fail "pack failed"
  expect_message "removed out.vfs.partial-$dead.Ab12Cd, left by an earlier run (process $dead) that was killed"
  timeout 120 "$showtool" render show out.mp4 --seconds 0.2 --size 160x120 >/dev/null 2>"$work/stderr" ||
    fail "render failed"
  expect_message "left by an earlier run (process $dead) that was killed"
  [ -z "$(ls -A | grep -E "partial-$dead|render-$dead")" ] || fail "stale temporaries remain: $(ls -A)"
  ;;
archive_that_is_no_file)
  # A FIFO or a device in the archive's place is refused at once, by check and by the show.
  for kind in fifo device; do
    make_show
    rm -rf "$work/show/Brisalta.vfs"
    if [ $kind = fifo ]; then mkfifo "$work/show/Brisalta.vfs"; else ln -s /dev/zero "$work/show/Brisalta.vfs"; fi
    check
    [ "$code" = 1 ] || fail "check of a $kind archive ended with $code"
    expect_line "error: Failed to open resource file Brisalta.vfs: it is neither a ZIP file nor a folder"
    start
    answer_box "Error:" Return
    expect_exit 255
    expect_message "Failed to open resource file"
    rm -rf "$work/show"
  done
  ;;
box_keys)
  # An error box answers Return and Escape as they are pressed: no click, no focusing it by hand.
  mkdir -p "$work/empty"
  for key in Return Escape; do
    (cd "$work/empty" && exec "$program") 2>"$work/stderr" &
    pid=$!
    wait_for_window Error: >/dev/null || fail "no error box"
    sleep 0.5
    xdotool key "$key"
    expect_exit 255
    expect_message "Failed to open resource file"
  done
  ;;
*) fail "unknown case $case" ;;
esac
echo "PASS: $case"
