#!/usr/bin/env bash
# The man pages as the build makes them: each renders through groff and man
# without a warning, names every option its program's --help names and no
# option the program lacks, and gives the exit statuses the help gives. The
# README's table of options names every option of prism and prism-window.
#   man_test.sh MAN_DIR README prism=PATH prism-window=PATH ...
set -uo pipefail
pages=$1 readme=$2
shift 2
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
long_options() { grep -oE -- '(^|[^a-zA-Z0-9-])--[a-z0-9][a-z0-9-]*' | grep -oE -- '--[a-z0-9-]+' | sort -u; }

for pair in "$@"; do
    program=${pair%%=*} path=${pair#*=}
    page=$pages/$program.1
    [ -f "$page" ] || { fail "$program has no man page ($page)"; continue; }
    warnings=$(groff -man -ww -z -Tutf8 "$page" 2>&1)
    [ -z "$warnings" ] || fail "groff -ww warns about $program.1: $warnings"
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "man -l warns about $program.1: $warnings"
    text=$(groff -man -Tascii -P-cbou "$page" 2>/dev/null)
    grep -q "^EXIT STATUS" <<<"$text" || fail "$program.1 has no EXIT STATUS section"

    help=$("$path" --help)
    helped=$(long_options <<<"$help")
    paged=$(long_options <<<"$text")
    for option in $helped; do
        grep -qxF -- "$option" <<<"$paged" || fail "$program --help names $option, which $program.1 does not"
    done
    for option in $paged; do
        grep -qxF -- "$option" <<<"$helped" && continue
        # A spelling the program takes as well (--colors) is no stray.
        "$path" "$option" --version >/dev/null 2>&1 || "$path" "$option" 16 --version >/dev/null 2>&1 ||
            fail "$program.1 names $option, which $program does not take"
    done
    case $program in
        prism | prism-window)
            for option in $helped; do
                grep -qE -- "\`$option(\`| )" "$readme" || fail "$program --help names $option, which the README's options do not"
            done ;;
    esac

    # The statuses: the numbers after "Exit status:" in the help, and the
    # entries of the page's EXIT STATUS section.
    if grep -q "^Exit status:" <<<"$help"; then
        said=$(sed -n '/^Exit status:/,/^$/p' <<<"$help" | grep -oE '\b[0-9]+\b' | sort -un | tr '\n' ' ')
        listed=$(sed -n '/^EXIT STATUS/,/^[A-Z]/p' <<<"$text" | grep -oE '^ {7}[0-9]+( |$)' | tr -d ' ' | sort -un | tr '\n' ' ')
        [ "$said" = "$listed" ] || fail "$program --help gives the exit statuses $said, $program.1 gives $listed"
    fi
done

if [ "$failures" -gt 0 ]; then
    echo "$failures man page checks failed" >&2
    exit 1
fi
echo "every man page renders cleanly and names its program's options"
