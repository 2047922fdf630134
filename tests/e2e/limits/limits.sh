#!/usr/bin/env bash
# limits.sh MIB MUSICSHOW DEMO_SHOW, on a virtual screen: runs the demo show with its address space
# limited to MIB MiB. Either the show plays (and Escape ends it with 0), or an error box says how much
# it needs (and Return ends it with 255); a crash, an abort or an exit by Xlib's own handler fails.
set -euo pipefail
mib=$1 program=$2 demo_show=$3
work=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; cat "$work/stderr" >&2 2>/dev/null || true; exit 1; }
source "$(dirname "$0")/../lib/user.sh"

(cd "$demo_show" && ulimit -v $((mib * 1024)) && exec "$program" --windowed) 2>"$work/stderr" &
pid=$!
for _ in $(seq 300); do
  box=$(window_named Error:)
  show=$(window_named https://musicshow.example.org/)
  [ -n "$box$show" ] || ! kill -0 "$pid" 2>/dev/null && break
  sleep 0.1
done
if [ -n "$box" ]; then
  grep -qF "may use only" "$work/stderr" || fail "an error box, but not the one of the limit"
  grep -qF "ulimit -v" "$work/stderr" || fail "the message does not say how to raise the limit"
  xdotool windowfocus "$box" key Return
  expect_exit 255
elif [ -n "$show" ]; then
  sleep 3
  kill -0 "$pid" 2>/dev/null || fail "the show ended on its own"
  xdotool key --window "$show" Escape
  expect_exit 0
else
  expect_exit 255
fi
echo "PASS: $mib MiB"
