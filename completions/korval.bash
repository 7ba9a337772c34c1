# bash completion for korval                               -*- shell-script -*-
#
# The option names are read from `korval --help` each time, so every option
# the program lists completes. Values: the outputs of --outputs (a comma
# list, no blank after an item), and any option shown in the help as
# --name=one|two|... or --name[=one|...] offers those words; --station, --cty
# and --scp complete to files, --contest to the contest ids. The log argument
# completes to .KMR, .LOG, .CBR, .ADI and .ADIF files in any case, and to
# directories.

_korval_help()
{
    local command=$1
    [[ $command == \~* ]] && command=$HOME${command#\~}
    LC_ALL=C "$command" --help 2>/dev/null
}

_korval()
{
    local cur prev words cword split
    _init_completion -s || return

    local help
    help=$(_korval_help "${words[0]}")

    if [[ $split == true ]]; then
        case $prev in
            --station | --cty | --scp)
                _filedir
                return
                ;;
            --contest)
                COMPREPLY=($(compgen -W 'CQ-WPX-CW CQ-WPX-SSB ARRL-SS-CW ARRL-SS-SSB CA-QSO-PARTY' \
                    -- "$cur"))
                return
                ;;
            --outputs)
                # Complete the last item of the comma list, with no blank
                # after it, so that the list can go on with a comma.
                local done_items=${cur%"${cur##*,}"}
                COMPREPLY=($(compgen -P "$done_items" \
                    -W 'dupes ascii dxbase summary cabrillo adif json csv chart all' -- "${cur##*,}"))
                compopt -o nospace 2>/dev/null
                return
                ;;
        esac
        # The values of --name=one|two, or of --name[=one|two] whose value
        # may be left out.
        local choices
        choices=$(grep -o -- "$prev\[\{0,1\}=[a-z0-9]*\(|[a-z0-9]*\)*" <<<"$help" | head -n 1)
        choices=${choices#*=}
        [[ $choices ]] && COMPREPLY=($(compgen -W "${choices//|/ }" -- "$cur"))
        return
    fi

    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$(grep -o -- '--[a-zA-Z0-9][a-zA-Z0-9-]*=\{0,1\}' <<<"$help" |
            sort -u)" -- "$cur"))
        [[ ${COMPREPLY-} == *= ]] && compopt -o nospace
        return
    fi

    _filedir '@([Kk][Mm][Rr]|[Ll][Oo][Gg]|[Cc][Bb][Rr]|[Aa][Dd][Ii]|[Aa][Dd][Ii][Ff])'
} &&
    complete -F _korval korval
