#!/usr/bin/env bash
# installed_tree.sh BUILD VERSION: `cmake --install` with DESTDIR into a temporary folder, for two
# prefixes: the tree holds exactly the programs, the demo, the desktop entry, the icon, the metainfo, the
# shell completions, the manual pages and the package documents; the desktop entry validates and starts the demo where it was installed;
# the icon renders; the manual pages format without warnings and name every option and sub-command the
# programs have.
set -euo pipefail
build=$1 version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

expected_tree() { # prefix
  for f in bin/musicshow bin/showtool share/applications/musicshow.desktop share/mime/packages/musicshow.xml \
    share/icons/hicolor/scalable/apps/musicshow.svg share/man/man1/musicshow.1.gz share/man/man1/showtool.1.gz \
    share/man/man5/musicshow-show.5.gz share/doc/musicshow/copyright share/doc/musicshow/changelog.gz \
    share/doc/musicshow-tools/copyright share/doc/musicshow-tools/changelog.gz \
    share/metainfo/org.example.musicshow.metainfo.xml share/bash-completion/completions/musicshow \
    share/bash-completion/completions/showtool share/zsh/vendor-completions/_musicshow \
    share/zsh/vendor-completions/_showtool; do
    echo "$1/$f"
  done
  (cd "$build/demo-show" && find . -type f | sed "s|^\.|$1/share/musicshow/demo|")
}

# The desktop as a file manager asks it, headless: the show's archive is a type of its own, and the
# player is a registered application for it, for music, playlists and folders.
check_file_types() { # installed prefix
  local data=$work/data
  rm -rf "$data" && mkdir -p "$data/bin" && cp -r "$1/share" "$data/"
  ln -s "$1/bin/musicshow" "$data/bin/musicshow" # the entry's TryExec finds it
  update-mime-database "$data/share/mime" && update-desktop-database "$data/share/applications"
  cp "$build/demo-show/Brisalta.vfs" "$work/Party.vfs"
  local env=(env PATH="$data/bin:$PATH" XDG_DATA_HOME="$work/no-home" XDG_DATA_DIRS="$data/share:/usr/share")
  "${env[@]}" gio info -a standard::content-type "$work/Party.vfs" | grep "content-type: application/x-musicshow-show" >/dev/null ||
    fail "a show's archive is not of the type application/x-musicshow-show"
  local type
  for type in application/x-musicshow-show audio/flac audio/mp4 audio/x-mod audio/x-mpegurl audio/x-scpls inode/directory; do
    "${env[@]}" gio mime "$type" | grep "musicshow.desktop" >/dev/null || fail "the player is not registered for $type"
  done
  [ "$("${env[@]}" xdg-mime query default application/x-musicshow-show)" = musicshow.desktop ] ||
    fail "xdg-mime does not open a show's archive with the player"
}

check_prefix() {
  local prefix=$1 dest=$work/dest$1
  DESTDIR=$dest cmake --install "$build" --prefix "$prefix" >"$work/install.log" || fail "install: $(cat "$work/install.log")"
  diff <(expected_tree "$prefix" | sort) <(cd "$dest" && find . -type f | sed 's|^\.||' | sort) \
    || fail "the tree under $prefix differs (< expected, > installed)"
  cmp -s "$build/demo-show/Brisalta.vfs" "$dest$prefix/share/musicshow/demo/Brisalta.vfs" || fail "demo archive differs"

  local desktop=$dest$prefix/share/applications/musicshow.desktop
  desktop-file-validate "$desktop" >"$work/validate" 2>&1 || fail "desktop-file-validate: $(cat "$work/validate")"
  [ ! -s "$work/validate" ] || fail "desktop-file-validate says: $(cat "$work/validate")"
  grep -qx "Exec=musicshow --fullscreen-desktop --default $prefix/share/musicshow/demo %U" "$desktop" ||
    fail "Exec does not take the files it is given, nor start $prefix's demo without them"
  grep -qx "Exec=musicshow --windowed $prefix/share/musicshow/demo" "$desktop" || fail "no windowed action"
  grep -qx "Icon=musicshow" "$desktop" || fail "the entry does not name the icon"
  local colours
  colours=$(convert -background none "$dest$prefix/share/icons/hicolor/scalable/apps/musicshow.svg" -format '%k' info:) \
    || fail "the icon does not render"
  [ "$colours" -ge 4 ] || fail "the icon renders in $colours colours"

  check_file_types "$dest$prefix"

  local program
  for program in musicshow showtool; do
    "$dest$prefix/bin/$program" --version >"$work/version" || fail "installed $program --version failed"
    grep -qx "$program $version" "$work/version" || fail "installed $program --version: $(cat "$work/version")"
    grep -qx "License GPLv3+: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>." "$work/version" ||
      fail "installed $program --version names no licence"
  done
  for page in musicshow.1 showtool.1 musicshow-show.5; do
    local gz=$dest$prefix/share/man/man${page##*.}/$page.gz
    gzip -t "$gz" || fail "$page.1.gz is not gzip"
    MANWIDTH=80 man --warnings -l "$gz" >"$work/${page%.*}.txt" 2>"$work/$page.warnings" || fail "man $page failed"
    [ ! -s "$work/$page.warnings" ] || fail "man $page warns: $(cat "$work/$page.warnings")"
    grep -q "$prefix/share/musicshow/demo" "$work/musicshow.txt" || fail "musicshow(1) does not name $prefix's demo"
  done
  for option in $("$dest$prefix/bin/musicshow" --help | grep -o -- '--[a-z]*'); do
    grep -q -- "$option" "$work/musicshow.txt" || fail "musicshow(1) does not describe $option"
  done
  # Every sub-command showtool lists is described on its page, and the page describes no others.
  "$dest$prefix/bin/showtool" --help | awk '/^Commands:/ { on = 1; next } on && NF { print $1 }' | sort >"$work/commands"
  [ -s "$work/commands" ] || fail "showtool --help lists no sub-commands"
  awk '/^COMMANDS/ { on = 1; next } /^[A-Z]/ { on = 0 } on && /^       [a-z]/ { print $1 }' "$work/showtool.txt" | sort >"$work/described"
  diff "$work/commands" "$work/described" || fail "showtool(1) and showtool --help differ (< tool, > page)"
}

check_prefix /usr
check_prefix /opt/musicshow
echo "PASS: installed trees"
