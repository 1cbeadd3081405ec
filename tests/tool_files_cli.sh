#!/bin/sh
# prism-mkdat and prism-crunch against whatever stands under their file
# names: an output replaces only a plain file (or nothing), never writes
# through a link, and leaves nothing half-made behind; an input is read only
# when it is a plain file of a sane size, and never waits on a pipe. Every
# failure has a message and a non-zero status.
#   tool_files_cli.sh TOOLS_DIR MKDAT_DIR CONTENT_DIR ART_FILE
set -u
tools=$1 mkdat=$2 content=$3 art=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
failed=0
fail() { echo "FAIL: $*"; echo "--- stderr"; cat err 2>/dev/null; failed=1; }

# Each run is given a few seconds: a tool that waits on a pipe or reads an
# endless device fails by the timeout instead of hanging the suite.
run() { timeout 20 "$@" >out 2>err; }

# Makes NAME stand as KIND; "target" is a file whose contents must survive.
make_thing() {
  kind=$1 name=$2
  rm -rf "$name" "$name.part" target
  printf 'precious' > target
  case $kind in
    absent) ;;
    plain) printf 'old contents' > "$name" ;;
    hard-link) ln target "$name" ;;
    symlink) ln -s target "$name" ;;
    dangling-symlink) ln -s nowhere "$name" ;;
    part-symlink) ln -s target "$name.part" ;;
    fifo) mkfifo "$name" ;;
    folder) mkdir "$name" ;;
    device) mknod "$name" c 1 3 2>/dev/null || return 1 ;;  # the null device's numbers
  esac
  return 0
}

# What the name must be afterwards.
check_standing() {
  kind=$1 name=$2 written=$3 label=$4
  if [ "$written" = yes ]; then
    { [ -f "$name" ] && [ ! -L "$name" ] && [ -s "$name" ]; } || fail "$label: $name is no written plain file"
  else
    case $kind in
      symlink|dangling-symlink) [ -L "$name" ] || fail "$label: the link was replaced" ;;
      fifo) [ -p "$name" ] || fail "$label: the pipe was replaced" ;;
      folder) [ -d "$name" ] || fail "$label: the folder was replaced" ;;
      device) [ -c "$name" ] || fail "$label: the device was replaced" ;;
    esac
  fi
  [ "$(cat target)" = precious ] || fail "$label: a file the name pointed to was written"
  [ -z "$(find . -name '.*.part')" ] || fail "$label: a half-made file was left: $(find . -name '.*.part')"
}

skipped_device=0
# kind at the output name | written | text stderr holds when refused
while IFS='|' read -r kind written said; do
  [ -n "$kind" ] || continue
  for tool in mkdat crunch cpp; do
    case $tool in
      mkdat) out=issue.dat; set -- "$mkdat/prism-mkdat" --content "$content" -o "$out" ;;
      crunch) out=screen.img; set -- "$tools/prism-crunch" crunch "$art" -o "$out" ;;
      cpp) out=screen.cpp; set -- "$tools/prism-crunch" cpp --name Screen "$art" -o "$out" ;;
    esac
    if ! make_thing "$kind" "$out"; then
      skipped_device=1
      continue
    fi
    run "$@"
    got=$?
    label="$tool -o $kind"
    if [ "$written" = yes ]; then
      [ "$got" -eq 0 ] || fail "$label: status $got, wanted 0"
    elif [ "$got" -eq 0 ] || [ "$got" -eq 124 ] || ! grep -q -- "$said" err; then
      fail "$label: status $got, wanted a failure saying '$said'"
    fi
    check_standing "$kind" "$out" "$written" "$label"
  done
done <<'CASES'
absent|yes|
plain|yes|
hard-link|yes|
part-symlink|yes|
symlink|no|a symbolic link stands there
dangling-symlink|no|a symbolic link stands there
fifo|no|a named pipe stands there
folder|no|a folder stands there
device|no|a device stands there
CASES
[ "$skipped_device" -eq 0 ] || echo "note: mknod is not permitted here; the device cases were skipped"

# The replaced file holds the new output, not the old.
make_thing plain screen.img
run "$tools/prism-crunch" crunch "$art" -o screen.img
[ "$(cat screen.img)" != "old contents" ] || fail "crunch -o over a plain file: the old contents stayed"

# Inputs: devices without end, a pipe nobody writes, a file far too large
# (sparse, so it costs no disk), and a folder.
mkfifo pipe.ans
mkdir folder.ans
truncate -s 300M huge.ans
# command | text stderr holds
while IFS='|' read -r command said; do
  [ -n "$command" ] || continue
  # shellcheck disable=SC2086  # the arguments are split on purpose
  set -- $command
  case $1 in
    prism-mkdat) shift; set -- "$mkdat/prism-mkdat" "$@" ;;
    prism-crunch) shift; set -- "$tools/prism-crunch" "$@" ;;
  esac
  run "$@"
  got=$?
  if [ "$got" -eq 0 ] || [ "$got" -eq 124 ] || ! cat out err | grep -q -- "$said"; then
    fail "$command: status $got, wanted a failure saying '$said'"
  fi
done <<'CASES'
prism-mkdat --check /dev/zero|/dev/zero: not a plain file: a device
prism-mkdat --check pipe.ans|pipe.ans: not a plain file: a named pipe
prism-mkdat --check huge.ans|huge.ans: too large
prism-crunch show /dev/zero|not a plain file: a device
prism-crunch show pipe.ans|not a plain file: a named pipe
prism-crunch show folder.ans|not a plain file: a folder
prism-crunch show huge.ans|too large
prism-crunch crunch pipe.ans -o x.img|not a plain file: a named pipe
prism-crunch check /dev/zero|not a plain file
CASES

# Standard output that cannot be written is a failure too.
if [ -e /dev/full ]; then
  rm -rf issue.dat
  "$mkdat/prism-mkdat" --content "$content" -o issue.dat 2>err || fail "mkdat: could not build issue.dat"
  "$tools/prism-crunch" show "$art" >/dev/full 2>err && fail "crunch show >/dev/full: status 0"
  "$mkdat/prism-mkdat" --check issue.dat >/dev/full 2>err && fail "mkdat --check >/dev/full: status 0"
fi
exit $failed
