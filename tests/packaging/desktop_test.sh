#!/usr/bin/env bash
# The desktop side of the install, as the build makes it: the desktop entry
# passes desktop-file-validate; each MIME type it opens is defined, by our
# MIME package (which update-mime-database takes) or by the system; each icon
# is the size its folder says; and the art types packaged are exactly those
# the programs' art loader reads.
#   desktop_test.sh PACKAGED_DIR PRISM_CRUNCH
set -uo pipefail
packaged=$1 crunch=$2
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

entry=$packaged/prism-window.desktop
report=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate refuses $entry: $report"
[ -z "$report" ] || fail "desktop-file-validate warns about $entry: $report"

mkdir -p "$work/mime/packages"
cp "$packaged/prism-mime.xml" "$work/mime/packages/prism.xml"
report=$(XDG_DATA_HOME="$work" XDG_DATA_DIRS="$work" update-mime-database "$work/mime" 2>&1) || fail "update-mime-database refuses our MIME package: $report"
[ -z "$report" ] || fail "update-mime-database warns about our MIME package: $report"
for type in $(sed -n 's/^MimeType=//p' "$entry" | tr ';' ' '); do
    grep -qxF "$type" "$work/mime/types" /usr/share/mime/types 2>/dev/null ||
        fail "the desktop entry opens $type, which neither our MIME package nor the system defines"
done
while IFS=: read -r weight type pattern _; do
    [[ $weight == "#"* ]] && continue
    grep -q "^MimeType=.*$type;" "$entry" || fail "our MIME package defines $type ($pattern), which the desktop entry does not open"
done <"$work/mime/globs2"

for icon in "$packaged"/icons/*/prism-window.png; do
    folder=$(basename "$(dirname "$icon")")
    # The PNG's IHDR: width and height, 4 bytes each, from byte 16.
    read -r w1 w2 w3 w4 h1 h2 h3 h4 < <(od -An -tu1 -j16 -N8 "$icon")
    size="$(((w1 << 24) | (w2 << 16) | (w3 << 8) | w4))x$(((h1 << 24) | (h2 << 16) | (h3 << 8) | h4))"
    [ "$size" = "$folder" ] || fail "$icon is $size, not $folder"
done
[ -f "$packaged/icons/48x48/prism-window.png" ] || fail "no 48x48 icon, the size menus ask for first"

# The art types: what the completion offers is what the loader reads. The
# loader reads by content and names the usual names in its help.
source "$packaged/prism.bash"
known=$("$crunch" --help 2>&1 | grep -o 'Art it reads.*' | grep -oE '\.[A-Za-z0-9]+' | tr -d . | sort -u)
[ -n "$known" ] || fail "prism-crunch does not name the kinds of art it reads"
packaged_types=$(tr ' ' '\n' <<<"$_prism_art_extensions" | sort -u)
[ "$known" = "$packaged_types" ] ||
    fail "the art loader reads $(echo $known) but cmake/packaging.cmake lists $(echo $packaged_types)"
for extension in $packaged_types; do
    : >"$work/empty.$extension"
    said=$("$crunch" show "$work/empty.$extension" 2>&1)
    grep -q 'unknown kind of art' <<<"$said" &&
        fail "the loader does not read .$extension, which is packaged as art"
done

if [ "$failures" -gt 0 ]; then
    echo "$failures desktop checks failed" >&2
    exit 1
fi
echo "the desktop entry, its MIME types, icons and art types agree"
