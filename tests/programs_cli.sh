#!/bin/sh
# The programs' command lines as a user meets them, without a terminal
# (setsid: no controlling terminal): usage and version on stdout, a bad
# option or a missing file on stderr, each with its exit status.
#   programs_cli.sh BIN_DIR TOOLS_DIR MKDAT_DIR
set -u
bin=$1 tools=$2 mkdat=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
printf 'one' > one.ans
printf '\033[?33h\033[5;41mX\033[0mY' > ice.ans
# A file whose own first line would retitle the terminal if it were echoed.
printf '\033]0;PWNED\007 x\n' > evil.scr
printf '2\r\n5\r\nfast\r\nBBS\r\n1\r\nA B\r\nab\r\n20\r\n60\r\n1\r\n3\r\n' > broken.sys
printf '2\r\n5\r\n' > short.sys
failed=0

# program | arguments | exit status | stream (out/err) | text that stream holds
while IFS='|' read -r program args status stream text; do
  [ -n "$program" ] || continue
  case $program in
    prism|prism-window|prism-shot) path=$bin/$program ;;
    prism-crunch) path=$tools/$program ;;
    prism-mkdat) path=$mkdat/$program ;;
  esac
  [ -x "$path" ] || continue  # prism-window only where SDL2 is
  # shellcheck disable=SC2086  # the arguments are split on purpose
  setsid -w env -u DISPLAY -u WAYLAND_DISPLAY "$path" $args </dev/null >out 2>err
  got=$?
  if [ "$got" -ne "$status" ] || ! grep -q -- "$text" "$stream"; then
    echo "FAIL: $program $args: status $got (wanted $status), wanted '$text' on std$stream"
    echo "--- stdout"; cat out; echo "--- stderr"; cat err
    failed=1
  fi
done <<'CASES'
prism|--help|0|out|usage: prism \[OPTION\]... \[FILE\]...
prism|-h|0|out|--cp437
prism|--version|0|out|^prism [0-9]
prism|--bogus|2|err|prism: unknown option --bogus
prism|--colours purple|2|err|--colours takes palette, truecolor, 256 or 16
prism|missing.ans|1|err|prism: missing.ans: cannot open the file
prism|one.ans missing.bin|1|err|missing.bin: cannot open the file
prism|one.ans|1|err|needs a terminal
prism|--door missing.sys|1|err|prism: missing.sys: cannot open it
prism|--door broken.sys|1|err|prism: broken.sys: line 3: expected a number
prism|--door short.sys|1|err|prism: short.sys: line 3: DOOR32.SYS ends early
prism|--door .|1|err|prism: .: not a regular file
prism|--telnet --idle-minutes 0|2|err|--idle-minutes takes a whole number from 1 to 1440
prism|--door x.sys --telnet|2|err|--door and --telnet cannot be used together
prism-window|--help|0|out|usage: prism-window
prism-window|--version|0|out|^prism-window [0-9]
prism-window|--cp437|2|err|prism-window: unknown option --cp437
prism-window|--scale 99|2|err|--scale takes a whole number from 1 to 16
prism-window|missing.ans|1|err|prism-window: missing.ans: cannot open the file
prism-crunch|--version|0|out|^prism-crunch [0-9]
prism-crunch|crunch ice.ans -o ice.img|0|err|warning: ice.ans: iCE colours cannot travel into a crunched image: 1 cell
prism-crunch|-o ice2.img crunch ice.ans|0|err|warning: ice.ans
prism-crunch|crunch ice.ans --out=ice3.img|0|err|warning: ice.ans
prism-crunch|--bogus crunch ice.ans|2|err|prism-crunch: unknown option --bogus
prism-crunch|crunch ice.ans -o|2|err|prism-crunch: -o needs a value
prism-crunch|cpp --empty-on-error=yes ice.ans|2|err|--empty-on-error takes no value
prism-crunch|ice.ans|2|err|unknown command 'ice.ans'
prism-crunch|frobnicate x.scr|2|err|unknown command 'frobnicate'
prism-crunch|check missing.scr|1|out|missing.scr
prism-mkdat|--version|0|out|^prism-mkdat [0-9]
prism-mkdat|--help|0|out|usage: prism-mkdat
prism-mkdat|--bogus|2|err|prism-mkdat: unknown option --bogus
prism-mkdat|--content|2|err|prism-mkdat: --content needs a value
prism-mkdat|--strict=yes -o x.dat|2|err|--strict takes no value
prism-mkdat|--check|2|err|--check needs a file
prism-mkdat|--check a.dat b.dat|2|err|unexpected argument b.dat
prism-mkdat|--check missing.dat|1|err|cannot open missing.dat
prism-shot|--bogus|2|err|prism-shot: unknown option --bogus
prism-shot|-o|2|err|prism-shot: -o needs a value
CASES

# Copied where no prism.dat is (not here, not beside it, not in
# ../share/prism), the magazine cannot start: status 2, before any terminal
# or window is asked for.
mkdir -p alone/bin
for program in prism prism-window; do
  [ -x "$bin/$program" ] || continue
  cp "$bin/$program" alone/bin/
  (cd alone && setsid -w env -u DISPLAY -u WAYLAND_DISPLAY bin/$program </dev/null >../out 2>../err)
  got=$?
  if [ "$got" -ne 2 ] || ! grep -q "cannot find the issue's data file prism.dat" err; then
    echo "FAIL: $program without prism.dat: status $got (wanted 2)"
    echo "--- stderr"; cat err
    failed=1
  fi
done

# prism-shot --help names every key that a wrong key name is told about.
if [ -x "$bin/prism-shot" ]; then
  "$bin/prism-shot" --keys Bogus -o x.png 2>err >/dev/null
  "$bin/prism-shot" --help >out
  for name in $(sed -n 's/.*(names: \(.*\), or one character).*/\1/p' err); do
    case $name in F1-F12) name=F1..F12 ;; esac
    if ! grep -q -- "$name" out; then
      echo "FAIL: prism-shot --help does not name the key $name"
      failed=1
    fi
  done
fi

# Whatever a message quotes from outside, no control byte reaches stderr.
esc=$(printf '\033')
for run in "$bin/prism evil.scr" "$bin/prism-window evil.scr" "$bin/prism-shot evil.scr -o evil.png" \
           "$tools/prism-crunch crunch evil.scr -o evil.img"; do
  set -- $run
  [ -x "$1" ] || continue
  setsid -w env -u DISPLAY -u WAYLAND_DISPLAY "$@" </dev/null >out 2>err
  if [ "$?" -eq 0 ] || ! grep -q 'PWNED' err || grep -q "$esc" err; then
    echo "FAIL: $run: wanted a message that quotes the line without its control bytes"
    echo "--- stderr"; cat -v err
    failed=1
  fi
done
exit $failed
