#!/bin/sh
# The art scripts answer --help and bad arguments with a usage message and
# exit status, never a Python traceback.
#   PYTHON  the interpreter to run them with (default python3)
set -u
here=$(cd "$(dirname "$0")" && pwd)
art=$(cd "$here/../tools/art" && pwd)
python=${PYTHON:-python3}
out=$(mktemp)
trap 'rm -f "$out"' EXIT
failed=0

# script | arguments | exit status | text the output must hold
while IFS='|' read -r script args status text; do
  [ -n "$script" ] || continue
  # shellcheck disable=SC2086  # the arguments are split on purpose
  "$python" "$art/$script" $args >"$out" 2>&1
  got=$?
  if [ "$got" -ne "$status" ] || ! grep -q -- "$text" "$out" || grep -q Traceback "$out"; then
    echo "FAIL: $script $args: status $got (wanted $status), output:"
    cat "$out"
    failed=1
  fi
done <<'CASES'
build.py|--help|0|usage: build.py
build.py|11|2|no picture '11'
build.py|intro x3|2|no picture 'x3'
build.py|--bogus|2|unrecognized arguments
preview.py|--help|0|usage: preview.py
preview.py||2|the following arguments are required
preview.py|a.scr out 0|2|'0' is not a positive number
preview.py|a.scr out 10 big|2|'big' is not a positive number
CASES
exit $failed
