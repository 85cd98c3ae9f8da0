# bash completion for zovra-cli: its options, their values, and files and
# folders for the rest.
_zovra_cli()
{
    local cur=${COMP_WORDS[COMP_CWORD]}
    local prev=${COMP_WORDS[COMP_CWORD-1]}
    case $prev in
        --key-format)
            mapfile -t COMPREPLY < <(compgen -W 'standard wheel both' -- "$cur")
            return
            ;;
        --files-from)
            mapfile -t COMPREPLY < <(compgen -f -- "$cur")
            [[ $cur == '' || $cur == - ]] && COMPREPLY+=(-)
            return
            ;;
        -j | --jobs | --bpm-range)
            COMPREPLY=()
            return
            ;;
    esac
    local word
    for word in "${COMP_WORDS[@]:1:COMP_CWORD-1}"; do
        [[ $word == -- ]] && { mapfile -t COMPREPLY < <(compgen -f -- "$cur"); return; }
    done
    if [[ $cur == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W '--csv --json --no-header -j --jobs --files-from
            -0 --null -L --follow-links --write-tags --key-format --dry-run
            --overwrite --bpm-range -q --quiet -h --help --version --' -- "$cur")
        return
    fi
    # One name a line, so that names with spaces stay whole.
    mapfile -t COMPREPLY < <(compgen -f -- "$cur")
}
complete -o filenames -o bashdefault -F _zovra_cli zovra-cli
