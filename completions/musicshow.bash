# bash completion for musicshow, the music show player                -*- shell-script -*-
# Its options are those of `musicshow --help` (a test holds the two together).

_musicshow()
{
    local cur prev words cword
    _init_completion || return

    case $prev in
    --size)
        COMPREPLY=($(compgen -W '640x480 800x600 1024x768 1280x960 1600x1200' -- "$cur"))
        return
        ;;
    --volume)
        COMPREPLY=($(compgen -W '0 10 20 30 40 50 60 70 80 90 100' -- "$cur"))
        return
        ;;
    --fps)
        COMPREPLY=($(compgen -W '0 30 60' -- "$cur"))
        return
        ;;
    --screen)
        COMPREPLY=($(compgen -W '1 2 3 4' -- "$cur"))
        return
        ;;
    --audio-device)
        local IFS=$'\n'
        COMPREPLY=($(compgen -W "$(musicshow --list-audio-devices 2>/dev/null)" -- "$cur"))
        return
        ;;
    --log | --default)
        _filedir
        return
        ;;
    esac

    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W '--fullscreen-desktop --windowed --size --volume --fps --log --default
            --screen --audio-device --list-audio-devices --help --version' -- "$cur"))
        return
    fi
    # A show folder, or what plays as a show: music files, folders of them, playlists.
    _filedir
} &&
    complete -F _musicshow musicshow
