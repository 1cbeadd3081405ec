#!/usr/bin/env bash
# Makes the README's screenshots (docs/screenshots/*.png) with prism-shot, so
# that they always show the program as it is: each runs the magazine (or
# the viewer) headless with a script of keys.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${PRISM_BUILD:-$root/build}"
bash "$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPRISM_TESTS=OFF -DPRISM_BENCH=OFF >/dev/null
cmake --build "$build" --target prism-shot prism_data -- -j"$(nproc)" >/dev/null
shot="$build/src/prism-shot"
out="$root/docs/screenshots"
mkdir -p "$out"

# name | keys | art file (optional)
while IFS='|' read -r name keys file; do
  [ -n "$name" ] || continue
  # From the top of the tree, so the viewer names the file as the README does.
  (cd "$root" && "$shot" --keys "$keys" ${file:+"$file"} -o "$out/$name.png")
  echo "docs/screenshots/$name.png"
done <<'SHOTS'
chooser|Space Space Enter|
menu|Space Space Enter Enter|
reader|Space Space Enter Enter Enter Enter|
gallery|Space Space Enter Enter Down Down Down Enter|
art-viewer|Space Space Enter Enter Down Down Down Enter Enter|
credits|Space Space Enter Enter Esc Enter|
file-viewer|F1|tests/fixtures/art/lantern.ans
SHOTS

# A whole piece, every row and column: an XBin with its own palette and font.
(cd "$root" && "$shot" --whole tests/fixtures/art/scene/bs-alove.xb -o "$out/whole-piece.png")
echo "docs/screenshots/whole-piece.png"
