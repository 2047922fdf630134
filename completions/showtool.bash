# bash completion for showtool, the music show author's tool          -*- shell-script -*-
# Its commands and options are those of `showtool --help` and `showtool COMMAND --help` (a test holds
# them together).

_showtool()
{
    local cur prev words cword
    _init_completion || return

    local commands='syncs pack scene check convert render preview new help'
    local command= i
    for ((i = 1; i < cword; i++)); do
        if [[ ${words[i]} != -* ]]; then
            command=${words[i]}
            break
        fi
    done

    if [[ -z $command ]]; then
        if [[ $cur == -* ]]; then
            COMPREPLY=($(compgen -W '--version --help --quiet --verbose' -- "$cur"))
        else
            COMPREPLY=($(compgen -W "$commands" -- "$cur"))
        fi
        return
    fi

    local options
    case $command in
    syncs) options='--archive --detect --every' ;;
    pack) options='--force' ;;
    scene) options='--at --json' ;;
    check) options='--json' ;;
    convert) options='--textures --find-textures --add-stage --force' ;;
    render) options='--seconds --fps --size --script --force' ;;
    preview) options='--cameras --timeline --force' ;;
    new) options='--music --pictures --order --title --stage --textures --force' ;;
    help)
        [[ $cur == -* ]] && COMPREPLY=($(compgen -W '--help' -- "$cur")) ||
            COMPREPLY=($(compgen -W "$commands" -- "$cur"))
        return
        ;;
    *) return ;;
    esac

    case $prev in
    --order)
        COMPREPLY=($(compgen -W 'name date' -- "$cur"))
        return
        ;;
    --textures | --find-textures)
        _filedir -d
        return
        ;;
    --at | --seconds | --fps | --size | --title | --every)
        return
        ;;
    esac

    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$options --help" -- "$cur"))
        return
    fi
    case $command in
    check) _filedir -d ;;
    *) _filedir ;;
    esac
} &&
    complete -F _showtool showtool
