#!/bin/sh
# How much memory the art readers hold for big files of each format: the
# peak resident size of `prism-shot FILE --text` (which reads the whole file
# and shows its first screen), against the file's size and its cells. The
# aim: about the cells (4 bytes a cell or less) plus the file while reading.
#   bench/art_memory.sh [BUILD_DIR] [MEGABYTES]
set -eu
build=${1:-build}
megabytes=${2:-100}
shot="$build/src/prism-shot"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source_dir=$(cd "$(dirname "$0")/.." && pwd)

python3 - "$work" "$megabytes" "$source_dir" <<'PY'
import os, sys
work, megabytes, source = sys.argv[1], int(sys.argv[2]), sys.argv[3]
size = megabytes * 1024 * 1024
row = bytes(b for c in range(80) for b in (0xB0 + c % 3, 0x07 + c % 8))
with open(os.path.join(work, "big.bin"), "wb") as f:
    for _ in range(size // len(row)): f.write(row)
line = b"\x1b[0;1;3%dm" % 4 + b"\xdb" * 40 + b"\x1b[0;36m" + b"\xb1" * 39 + b"\r\n"
with open(os.path.join(work, "big.ans"), "wb") as f:
    for _ in range(size // len(line)): f.write(line)
# Our screen text: a gallery piece's rows, over and over.
text = open(os.path.join(source, "content/gallery/piece01.scr"), encoding="utf-8").read().split("\n")
glyphs, colours = text.index("glyphs"), text.index("colours")
head, glyph_rows, colour_rows = text[:glyphs], text[glyphs + 1:colours], [l for l in text[colours + 1:] if l]
head = ["name big" if l.startswith("name ") else l for l in head]
repeat = max(1, size // (len("\n".join(glyph_rows).encode()) + len("\n".join(colour_rows))))
with open(os.path.join(work, "big.scr"), "w", encoding="utf-8") as f:
    f.write("\n".join(head) + "\nglyphs\n")
    for _ in range(repeat): f.write("\n".join(glyph_rows) + "\n")
    f.write("colours\n")
    for _ in range(repeat): f.write("\n".join(colour_rows) + "\n")
PY

printf '%-8s %10s %12s %10s %14s\n' file "file MB" cells "peak MB" "peak-file/cell"
for file in "$work"/big.bin "$work"/big.ans "$work"/big.scr; do
  size=$(stat -c %s "$file")
  peak_kb=$( { /usr/bin/time -f '%M' "$shot" "$file" --text -o /dev/null >/dev/null || echo "$file failed" >&2; } 2>&1 | tail -n 1)
  cells=$(python3 - "$file" <<'PY'
import sys
name = sys.argv[1]
size = __import__("os").path.getsize(name)
if name.endswith(".bin"): print(size // 2)
elif name.endswith(".ans"): print((size // 92) * 80)
else:
    rows = 0
    with open(name, encoding="utf-8") as f:
        in_glyphs = False
        for line in f:
            line = line.rstrip("\n")
            if line == "glyphs": in_glyphs = True; continue
            if line == "colours": break
            if in_glyphs: rows += 1
    print(rows * 80)
PY
)
  python3 -c "
size, peak, cells = $size, $peak_kb * 1024, $cells
print('%-8s %10.1f %12d %10.1f %14.2f' % ('$(basename "$file")', size / 2**20, cells, peak / 2**20, (peak - size) / cells))"
done
