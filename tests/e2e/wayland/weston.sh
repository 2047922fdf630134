#!/usr/bin/env bash
# weston.sh SCALE WxH COMMAND...: runs COMMAND as a client of a Wayland compositor of its own: weston
# with its X11 back end, one output of W x H (in the output's coordinates) at scale SCALE, drawn into a
# window at the top left of the X screen of DISPLAY (so an X screenshot's pixel is the output's), and
# its kiosk shell, which gives every window the whole output (so that where a window lies is known).
# WAYLAND_DISPLAY names it for COMMAND. Weston's headless back end would need no X screen, but SDL
# 2.26 crashes on it. Exits 77 (a skip) when weston cannot start at all; otherwise with COMMAND's code.
set -euo pipefail
scale=$1 size=$2; shift 2
runtime=$(mktemp -d)
chmod 700 "$runtime"
weston_pid=
# The exit code stays the script's: weston's own, which wait returns, does not replace it.
trap 'set +e; [ -n "$weston_pid" ] && kill "$weston_pid" 2>/dev/null; wait 2>/dev/null; rm -rf "$runtime"' EXIT
export XDG_RUNTIME_DIR=$runtime
weston --backend=x11-backend.so --use-pixman --no-config --shell=kiosk-shell.so --socket=wayland-test \
  --width="${size%x*}" --height="${size#*x}" --scale="$scale" --log="$runtime/weston.log" >/dev/null 2>&1 &
weston_pid=$!
for _ in $(seq 300); do
  [ -S "$runtime/wayland-test" ] && break
  kill -0 "$weston_pid" 2>/dev/null || break
  sleep 0.1
done
if [ ! -S "$runtime/wayland-test" ]; then
  echo "SKIP: weston does not start here:" >&2
  cat "$runtime/weston.log" >&2 2>/dev/null || true
  exit 77
fi
export WAYLAND_DISPLAY=wayland-test
set +e
"$@"
