#!/usr/bin/env bash
# messages.sh BUILD VERSION WITH_XVFB: the installed program with a broken show (no archive), on an X
# server that has only its built-in fonts, so that SDL cannot draw its message box: the message still
# reaches the user on standard error and in the log file that musicshow(1) names (or the one --log
# names), and the program ends at once with 255. A log file that cannot be written is said once on
# standard error and is not fatal.
set -euo pipefail
build=$1 version=$2 with_xvfb=$3
if [ -z "${INNER:-}" ]; then
  INNER=1 exec "$with_xvfb" -fp built-ins bash "$0" "$@"
fi
work=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; cat "$work/stderr" >&2 2>/dev/null || true; exit 1; }
source "$(dirname "$0")/../lib/user.sh"

DESTDIR=$work/dest cmake --install "$build" --prefix /usr >"$work/install.log" || fail "install: $(cat "$work/install.log")"
program=$work/dest/usr/bin/musicshow
MANWIDTH=200 man -l "$work/dest/usr/share/man/man1/musicshow.1.gz" >"$work/manual" 2>/dev/null
for named in '$XDG_STATE_HOME/musicshow/musicshow.log' '~/.local/state/musicshow/musicshow.log' '--log FILE'; do
  grep -qF -- "$named" "$work/manual" || fail "musicshow(1) does not name $named"
done
# The fonts SDL's box asks the server for are not there (the server's own "fixed" is not one of them).
[ -z "$(xlsfonts -fn '-*-*-medium-r-normal--*-120-*-*-*-*-*-*' 2>/dev/null)" ] || fail "the server has the box's fonts"

mkdir -p "$work/broken" "$work/home" "$work/unwritable"
message="Failed to open resource file Brisalta.vfs: there is no such file or folder"
# The log file the case expects the message in (none: a log that cannot be written) | arguments
cases=(
  "$work/state/musicshow/musicshow.log|"
  "$work/chosen/show.log|--log $work/chosen/show.log"
  "|--log $work/unwritable"
)
for case in "${cases[@]}"; do
  IFS='|' read -r log args <<<"$case"
  # shellcheck disable=SC2086 # the arguments are words of the table
  # In the broken show's folder, as a user starts the show that is there.
  (cd "$work/broken" && XDG_STATE_HOME=$work/state HOME=$work/home exec "$program" $args) 2>"$work/stderr" &
  pid=$!
  expect_exit 255
  [ -z "$(window_named Error:)" ] || fail "musicshow $args: a box was drawn after all"
  [ "$(grep -cxF "Error: $message" "$work/stderr")" = 1 ] || fail "musicshow $args: the message is not on standard error"
  if [ -n "$log" ]; then
    grep -qE "^==== [0-9]{4}-[0-9]{2}-[0-9]{2} [0-9:]{8} [-+][0-9]{4}: musicshow $version starts$" "$log" ||
      fail "musicshow $args: no start line in $log: $(cat "$log" 2>&1)"
    grep -qxF -- "- $message" "$log" || fail "musicshow $args: the message is not in $log"
    [ "$(wc -l <"$work/stderr")" = 1 ] || fail "musicshow $args: more than the message on standard error"
  else
    [ "$(grep -c "no log file is kept: cannot write '$work/unwritable'" "$work/stderr")" = 1 ] ||
      fail "musicshow $args: standard error does not say once that the log cannot be written"
  fi
  written=$(find "$work/state" "$work/chosen" -type f 2>/dev/null || true)
  [ "$written" = "$log" ] || fail "musicshow $args: wrote the log files '$written', not '$log'"
  rm -rf "$work/state" "$work/chosen"
done
[ -z "$(ls -A "$work/home")" ] || fail "something was written into the home folder"
echo "PASS: ${#cases[@]} runs"
