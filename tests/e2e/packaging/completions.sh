#!/usr/bin/env bash
# completions.sh MUSICSHOW SHOWTOOL COMPLETIONS: the bash and zsh completions offer exactly the options
# that the programs' --help list (and showtool's commands, each with its own options), so that a changed
# option cannot leave them behind. bash is asked as it asks when Tab is pressed; zsh loads its files and
# its option specifications are read per command.
set -euo pipefail
musicshow=$1 showtool=$2 dir=$3
fail() { echo "FAIL: $*" >&2; exit 1; }

# The long options a --help text lists, each once, sorted.
help_options() { grep -oE '^ +(-[a-zA-Z], ?)?--[a-z][a-z0-9-]*' | grep -oE -- '--[a-z][a-z0-9-]*' | sort -u; }
words() { tr ' ' '\n' | grep -v '^$' | sort -u; }
same() { # WHAT EXPECTED ACTUAL
  [ "$2" = "$3" ] || fail "$1: --help lists [$(echo $2)], the completion offers [$(echo $3)]"
}

# bash, as programmable completion calls the function for the words typed so far.
bash_offers() { # FILE WORD...
  local file=$1
  shift
  bash -c 'source /usr/share/bash-completion/bash_completion; source "$1"; shift
    COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
    func=$(complete -p "$1" | sed "s/.*-F \([^ ]*\) .*/\1/"); "$func" "$1" "${COMP_WORDS[-1]}" "${COMP_WORDS[-2]}"
    printf "%s\n" "${COMPREPLY[@]}"' _ "$file" "$@"
}

commands=$("$showtool" --help | awk '/^Commands:/ { on = 1; next } on && NF { print $1 }' | sort)
[ -n "$commands" ] || fail "showtool --help lists no commands"

same "musicshow (bash)" "$("$musicshow" --help | help_options)" "$(bash_offers "$dir/musicshow.bash" musicshow -- | sort -u)"
same "showtool (bash)" "$("$showtool" --help | help_options)" "$(bash_offers "$dir/showtool.bash" showtool -- | sort -u)"
same "showtool's commands (bash)" "$commands" "$(bash_offers "$dir/showtool.bash" showtool '' | sort -u)"
for command in $commands; do
  same "showtool $command (bash)" "$("$showtool" "$command" --help | help_options)" \
    "$(bash_offers "$dir/showtool.bash" showtool "$command" -- | sort -u)"
done
# Past the options, the arguments are files.
touch "$PWD/completion-probe.mod"
bash_offers "$dir/musicshow.bash" musicshow completion-probe | grep -qx completion-probe.mod || fail "musicshow completes no file"
rm -f "$PWD/completion-probe.mod"

# zsh: each file loads as an autoloaded completion function would, and names the options of --help.
for file in _musicshow _showtool; do
  zsh -n "$dir/$file" || fail "$file does not parse"
  zsh -fc "fpath=($dir \$fpath); autoload -Uz compinit && compinit -u -d $PWD/zcompdump-$$ && (( \$+_comps[${file#_}] ))" ||
    fail "zsh does not take $file as the completion of ${file#_}"
  rm -f "$PWD/zcompdump-$$"
done
zsh_options() { grep -oE -- "--[a-z][a-z0-9-]*" | sort -u; }
same "musicshow (zsh)" "$("$musicshow" --help | help_options)" "$(zsh_options <"$dir/_musicshow")"
same "showtool (zsh)" "$("$showtool" --help | help_options)" \
  "$(sed -n '/^_arguments -C/,/^$/p' "$dir/_showtool" | zsh_options)"
same "showtool's commands (zsh)" "$commands" "$(sed -n "/^commands=(/,/^)/p" "$dir/_showtool" | grep -oE "^  '[a-z]+" | tr -d "' " | sort)"
for command in $commands; do
  block=$(awk -v c="  ($command)" '$0 == c { on = 1; next } on && /;;/ { exit } on' "$dir/_showtool")
  same "showtool $command (zsh)" "$("$showtool" "$command" --help | help_options | grep -vx -- --help || true)" \
    "$(zsh_options <<<"$block")"
done
echo "PASS: the completions of musicshow and showtool offer what --help lists"
