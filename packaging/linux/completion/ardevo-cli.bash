# bash completion for ardevo-cli: options, their values, models from the catalogue, COM names
# from --list-ports, and files.

_ardevo_cli() {
    local cur=${COMP_WORDS[COMP_CWORD]}
    local prev=${COMP_WORDS[COMP_CWORD - 1]}
    local cli=${COMP_WORDS[0]}
    # bash splits "--baud=96" at the "=": ("--baud" "=" "96") or, while typing, ("--baud" "=").
    if [[ $cur == "=" ]]; then
        cur=""
    elif [[ $prev == "=" && $COMP_CWORD -ge 2 ]]; then
        prev=${COMP_WORDS[COMP_CWORD - 2]}
    fi
    local words=""
    case $prev in
        --model)
            # --model takes a name in any letter case, so "my" completes to MYD.
            local model
            COMPREPLY=()
            while read -r model; do
                [[ ${model,,} == "${cur,,}"* ]] && COMPREPLY+=("$model")
            done < <("$cli" --lang en --list-models 2>/dev/null | cut -d ' ' -f 1)
            return ;;
        --port)
            if [[ $cur == /* ]]; then
                compopt -o filenames 2>/dev/null
                mapfile -t COMPREPLY < <(compgen -f -- "$cur")
                return
            fi
            words=$("$cli" --quiet --list-ports 2>/dev/null | cut -d ' ' -f 1) ;;
        --jobs | -j | --since | --until | --last | --reason | --run-id) return ;;
        --file | --trace)
            compopt -o filenames 2>/dev/null
            mapfile -t COMPREPLY < <(compgen -f -- "$cur")
            return ;;
        --parity) words="none odd even mark space" ;;
        --stopbits) words="1 1.5 2" ;;
        --handshake) words="off hardware software" ;;
        --lang) words="de en" ;;
        --databits) words="5 6 7 8" ;;
        --baud) words="300 600 1200 2400 4800 9600 19200 38400 57600 115200" ;;
        --profile) return ;;
        --print-key) words="write skip" ;;
        *)
            if [[ $cur == -* ]]; then
                words="--file --force --model --port --baud --databits --parity --stopbits
                       --handshake --lang --profile --list-models --list-ports --json -q
                       --quiet --trace -v --verbose -h --help -V --version --verify
                       --no-backup --no-verify --clear -j --jobs --since --until --last
                       --check --print-key --reason --run-id --policy --"
            else
                local w batch=0
                for w in "${COMP_WORDS[@]:1:COMP_CWORD-1}"; do
                    if [[ $w == batch ]]; then
                        batch=1
                    elif [[ $w == get || $w == set || $w == apply ]] && [[ $batch == 1 ]]; then
                        compopt -o filenames 2>/dev/null
                        mapfile -t COMPREPLY < <(compgen -f -- "$cur")
                        return
                    elif [[ $w == get || $w == set || $w == log ]]; then
                        return
                    fi
                done
                words="get set batch log"
                [[ $batch == 1 ]] && words="get set apply"
            fi ;;
    esac
    mapfile -t COMPREPLY < <(compgen -W "$words" -- "$cur")
}

complete -F _ardevo_cli ardevo-cli
