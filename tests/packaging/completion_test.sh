#!/usr/bin/env bash
# The bash completion as a reader meets it: what Tab offers for a command
# line typed so far, in a folder of art and other files. Then, for every
# program, that each option its --help names is completed, that the
# completion offers nothing the program does not take, and that every value
# it offers for an option the program accepts.
#   completion_test.sh COMPLETION_FILE prism=PATH prism-window=PATH ...
set -uo pipefail
completion=$1
shift
declare -A program_path=()
for pair in "$@"; do program_path[${pair%%=*}]=${pair#*=}; done
# shellcheck source=/dev/null
source "$completion" || { echo "FAIL: $completion does not load" >&2; exit 1; }
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# Runs the completion of `line` as bash would (the line split into words at
# blanks and at "=", the last word the one under the cursor) and prints the
# candidates sorted, on one line.
complete_line() {
    local line=$1 program function
    local spaced=${line//=/ = }
    read -ra COMP_WORDS <<<"$spaced"
    [[ $line == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE=$line
    COMP_POINT=${#line}
    program=${COMP_WORDS[0]}
    function=$(complete -p "$program" 2>/dev/null | sed -n 's/.*-F \([^ ]*\) .*/\1/p')
    [ -n "$function" ] || { echo "(no completion for $program)"; return; }
    COMPREPLY=()
    "$function" "$program" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ' | sed 's/ $//'
}

folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
cd "$folder" || exit 1
mkdir pieces
touch lantern.ans TILES.BIN ExitBox.scr notes.doc prism.dat -- -dash.ans pieces/inner.ans

# line typed so far | what Tab offers (sorted)
while IFS='|' read -r line expected; do
    [ -n "$line" ] || continue
    found=$(complete_line "$line")
    [ "$found" = "$expected" ] || fail "'$line<Tab>' offers '$found', not '$expected'"
done <<'CASES'
prism --colo|--colours
prism --colu|--columns
prism --col|--colours --columns
prism --baud |
prism-shot --wh|--whole
prism --colors|--colors
prism --colours |16 256 palette truecolor
prism --colours=|16 256 palette truecolor
prism --colours=t|truecolor
prism -c p|palette
prism --cp|--cp437
prism |-dash.ans ExitBox.scr TILES.BIN lantern.ans pieces
prism lan|lantern.ans
prism pieces/|pieces/inner.ans
prism --cp437 l|lantern.ans
prism --ut|--utf8
prism -- -|-dash.ans
prism-window --f|--fullscreen
prism-window --scale |
prism-window -s |
prism-window |-dash.ans ExitBox.scr TILES.BIN lantern.ans pieces
prism-shot --keys F1|F1 F10 F11 F12
prism-shot -k Pg|PgDn PgUp
prism-shot -o n|notes.doc
prism-shot --t|--text
prism-shot |-dash.ans ExitBox.scr TILES.BIN lantern.ans pieces
prism-crunch |--help --version check cpp crunch show size
prism-crunch c|check cpp crunch
prism-crunch cpp --|--empty-on-error --name --output
prism-crunch check --|--output
prism-crunch check -|--output
prism-crunch show |-dash.ans ExitBox.scr TILES.BIN lantern.ans pieces
prism-crunch cpp --name |
prism-mkdat --content |pieces
prism-mkdat --check p|pieces prism.dat
prism-mkdat --st|--strict
CASES

# Every option of every program, against its --help.
for program in "${!program_path[@]}"; do
    help=$("${program_path[$program]}" --help) || fail "$program --help fails"
    helped=$(grep -oE -- '(^|[^a-z0-9-])--[a-z0-9][a-z0-9-]*' <<<"$help" | grep -oE -- '--[a-z0-9-]+' | sort -u)
    table_name=_prism_options_${program//-/_}
    table=${!table_name}
    for option in $helped; do
        [ "$program" = prism-crunch ] && case $option in --help | --version) continue ;; esac
        # prism-crunch's options follow its command.
        prefix=$program
        [ "$program" = prism-crunch ] && prefix="$program cpp"
        found=$(complete_line "$prefix $option")
        grep -qxF -- "$option" <<<"${found// /$'\n'}" || fail "'$prefix $option<Tab>' does not complete $option (offers '$found')"
    done
    while read -r names kind; do
        [ -n "$names" ] || continue
        # The first name is the one --help gives; the others are spellings
        # the program takes as well.
        first=${names%%,*}
        [[ $first != --* ]] || grep -qxF -- "$first" <<<"$helped" ||
            fail "the completion offers $first, which '$program --help' does not name"
        case $kind in
            -) sample=() ;;
            *"|"*) sample=("${kind%%|*}") ;;
            number) sample=(1) ;;
            *) sample=(x) ;;
        esac
        for name in ${names//,/ }; do
            [ "$name" = "$first" ] || [ "$program" = prism-crunch ] && continue
            "${program_path[$program]}" "$name" "${sample[@]}" --version >/dev/null 2>&1 ||
                fail "the completion offers $name, which $program refuses"
        done
        # Each word offered as a value is one the program takes.
        if [[ $kind == *"|"* ]]; then
            option=${names%%,*}
            for value in ${kind//|/ }; do
                "${program_path[$program]}" "$option" "$value" --version >/dev/null 2>&1 ||
                    fail "the completion offers '$program $option $value', which $program refuses"
            done
            "${program_path[$program]}" "$option" no-such-value --version >/dev/null 2>&1 &&
                fail "$program takes any value for $option, so the check of its values proves nothing"
        fi
    done <<<"$table"
done

if [ "$failures" -gt 0 ]; then
    echo "$failures completion cases failed" >&2
    exit 1
fi
echo "the completion offers what each program takes"
