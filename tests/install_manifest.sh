#!/bin/sh
# `cmake --install BUILD --prefix P` puts every file under P and nothing
# else, with no absolute data path compiled in; the installed program finds
# its data from its own folder, even once the whole tree has moved.
#   install_manifest.sh CMAKE BUILD_DIR WITH_WINDOW(0/1) MANIFEST
# MANIFEST is the package's list (tests/packaging/manifest.txt), under usr/;
# without the window its entries for prism-window and the desktop are not
# installed.
set -u
cmake=$1 build=$2 with_window=$3 manifest=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

"$cmake" --install "$build" --prefix "$work/first" >"$work/install.log" 2>&1 || { cat "$work/install.log"; exit 1; }

grep -v '^#' "$manifest" | sed 's|^usr/||' | {
  if [ "$with_window" = 1 ]; then cat; else grep -v -e prism-window -e '^share/applications/' -e '^share/icons/' -e '^share/mime/'; fi
} | sort >"$work/expected"
(cd "$work/first" && find . -type f | sed 's|^\./||' | sort) >"$work/installed"
if ! cmp -s "$work/expected" "$work/installed"; then
  fail "the installed files differ from the manifest:"
  diff "$work/expected" "$work/installed"
fi

for program in "$work"/first/bin/*; do
  if strings "$program" 2>/dev/null | grep -q '^/.*/share/prism'; then fail "$(basename "$program") has an absolute data folder compiled in"; fi
done

# Without a terminal the magazine gets as far as the terminal only when it
# has found its data: the message tells which of the two stopped it.
run_from_elsewhere() {
  mkdir -p "$work/elsewhere"
  (cd "$work/elsewhere" && setsid -w "$1" </dev/null >/dev/null 2>"$work/err")
}
mv "$work/first" "$work/moved"
run_from_elsewhere "$work/moved/bin/prism"
grep -q "needs a terminal" "$work/err" || { fail "the moved installation did not find its data:"; cat "$work/err"; }
rm "$work/moved/share/prism/prism.dat"
run_from_elsewhere "$work/moved/bin/prism"
grep -q "$work/moved/share/prism" "$work/err" || { fail "the data folder it looks in is not under the prefix:"; cat "$work/err"; }
# The installed prism-shot is a thumbnailer: the whole piece of an art file.
printf 'Prism\r\n\033[1;33mart\033[0m' >"$work/piece.ans"
"$work/moved/bin/prism-shot" --whole "$work/piece.ans" -o "$work/piece.png" 2>"$work/err" || { fail "the installed prism-shot drew no picture:"; cat "$work/err"; }
[ -s "$work/piece.png" ] || fail "the installed prism-shot wrote no picture"
exit $failed
