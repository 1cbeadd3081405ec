#!/usr/bin/env python3
"""Compares Prism's 8x16 font with a reference console font, glyph by glyph.

    python3 tools/font/font_compare.py [--show] [--only 0xB0,0xB1] [REFERENCE.psf.gz ...]

The reference is a PSF console font (version 1 or 2, gzipped or not) with a
Unicode table, such as the VGA-derived 8x16 fonts of Debian's console-setup
package (/usr/share/consolefonts/Uni2-VGA16.psf.gz; apt-get install
console-setup-linux). Our font is ordered by code page 437 byte and names the
character of every glyph in its header line; the reference is found by that
character through its Unicode table. With several references, each glyph is
compared with the first one that has it.

Prints one line per glyph that differs (byte, character, differing pixels,
which reference), then the glyphs no reference has; --show draws each
differing glyph beside its reference, with the differing pixels marked:
'+' lit only in ours, '-' lit only in the reference.
"""
import argparse
import gzip
import os
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_FONT = os.path.join(HERE, "..", "..", "src", "console", "vga", "prism8x16.txt")
DEFAULT_REFERENCES = ["/usr/share/consolefonts/default8x16.psf.gz"]
WIDTH, HEIGHT = 8, 16


def read_ours(path):
    """Returns [(byte, code point, [16 row bytes])] from the font's text source."""
    glyphs = []
    current = None
    with open(path, encoding="utf-8") as source:
        for line in source:
            line = line.rstrip("\r\n")
            if not line or line.startswith("//"):
                continue
            if current is None or len(current[2]) == HEIGHT:
                fields = line.split()
                current = (int(fields[0], 16), int(fields[1][2:], 16), [])
                glyphs.append(current)
                continue
            bits = 0
            for column, pixel in enumerate(line):
                if pixel == "#":
                    bits |= 0x80 >> column
            current[2].append(bits)
    return glyphs


def read_psf(path):
    """Returns ({code point: [row bytes]}, height) from a PSF font with a Unicode table."""
    with open(path, "rb") as source:
        data = source.read()
    if data[:2] == b"\x1f\x8b":
        data = gzip.decompress(data)
    if data[:2] == b"\x36\x04":
        mode, size = data[2], data[3]
        count, width, height, offset, has_table = (512 if mode & 1 else 256), 8, size, 4, mode & 2

        def record(position):  # 16-bit code points up to 0xFFFF; sequences after 0xFFFE
            codes = []
            while True:
                (value,) = struct.unpack_from("<H", data, position)
                position += 2
                if value == 0xFFFF:
                    return codes[:codes.index(0xFFFE)] if 0xFFFE in codes else codes, position
                codes.append(value)
    elif data[:4] == b"\x72\xb5\x4a\x86":
        _, offset, flags, count, size, height, width = struct.unpack_from("<7I", data, 4)
        has_table = flags & 1

        def record(position):  # UTF-8 up to 0xFF; sequences after 0xFE
            end = data.index(b"\xff", position)
            plain = data[position:end].split(b"\xfe")[0]
            return [ord(c) for c in plain.decode("utf-8")], end + 1
    else:
        raise ValueError(path + ": not a PSF font")
    if not has_table:
        raise ValueError(path + ": no Unicode table")
    if width != WIDTH:
        raise ValueError(path + ": glyphs are %d pixels wide, not %d" % (width, WIDTH))
    # A glyph lists its own character first and may list stand-ins after it
    # (a font without double lines shows ═ with ─): where a character is
    # listed by several glyphs, the one that lists it earliest shows it.
    by_code, rank, position = {}, {}, offset + count * size
    for glyph in range(count):
        codes, position = record(position)
        rows = list(data[offset + glyph * size: offset + (glyph + 1) * size])
        for place, code in enumerate(codes):
            if code not in rank or place < rank[code]:
                by_code[code], rank[code] = rows, place
    return by_code, height


def pixel(rows, row, column):
    return bool(rows[row] & (0x80 >> column))


def differing(ours, theirs):
    return sum(pixel(ours, r, c) != pixel(theirs, r, c) for r in range(HEIGHT) for c in range(WIDTH))


def picture(ours, theirs):
    lines = []
    for r in range(HEIGHT):
        mine = "".join("#" if pixel(ours, r, c) else "." for c in range(WIDTH))
        reference = "".join("#" if pixel(theirs, r, c) else "." for c in range(WIDTH))
        marks = "".join(" " if pixel(ours, r, c) == pixel(theirs, r, c) else ("+" if pixel(ours, r, c) else "-")
                        for c in range(WIDTH))
        lines.append("  %s  %s  %s" % (mine, reference, marks))
    return "\n".join(lines)


def write_png(path, pixels):
    """Writes rows of (r, g, b) tuples as an 8-bit RGB PNG."""
    height, width = len(pixels), len(pixels[0])
    raw = b"".join(b"\0" + bytes(v for rgb in row for v in rgb) for row in pixels)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
                  + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def sheet(path, pairs, scale=3):
    """Draws all glyphs 16 to a row, three times: ours, the reference, and
    the two laid over each other (grey where both are lit, green where only
    ours is, red where only the reference is). Glyphs without a reference
    are drawn blue in the last two."""
    gap, colours = 2, {(1, 1): (200, 200, 200), (1, 0): (60, 220, 60), (0, 1): (230, 50, 50), (0, 0): (0, 0, 0)}
    cell_w, cell_h = WIDTH * scale + gap, HEIGHT * scale + gap
    panel_w = 16 * cell_w + 6 * gap
    image = [[(70, 70, 90)] * (3 * panel_w) for _ in range(16 * cell_h + gap)]
    for byte, ours, theirs in pairs:
        for panel in range(3):
            left = panel * panel_w + 3 * gap + (byte % 16) * cell_w + gap
            top = (byte // 16) * cell_h + gap
            for r in range(HEIGHT):
                for c in range(WIDTH):
                    mine = pixel(ours, r, c)
                    if theirs is None:
                        colour = (200, 200, 200) if panel == 0 and mine else ((90, 90, 230) if mine else (0, 0, 0))
                    elif panel == 0:
                        colour = colours[(mine, mine)]
                    elif panel == 1:
                        colour = colours[(pixel(theirs, r, c), pixel(theirs, r, c))]
                    else:
                        colour = colours[(mine, pixel(theirs, r, c))]
                    for y in range(scale):
                        row = image[top + r * scale + y]
                        row[left + c * scale: left + (c + 1) * scale] = [colour] * scale
    write_png(path, image)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("references", nargs="*", default=None)
    parser.add_argument("--font", default=DEFAULT_FONT)
    parser.add_argument("--show", action="store_true", help="draw each differing glyph beside the reference")
    parser.add_argument("--png", help="also draw every glyph, ours beside the reference, into this PNG file")
    parser.add_argument("--only", help="comma-separated bytes to compare, e.g. 0xB0,0xD7")
    arguments = parser.parse_args()
    paths = arguments.references or [p for p in DEFAULT_REFERENCES if os.path.exists(p)]
    if not paths:
        sys.exit("no reference font: pass one, or apt-get install console-setup-linux")
    references = []
    for path in paths:
        try:
            by_code, height = read_psf(path)
        except (OSError, ValueError) as error:
            sys.exit(str(error))
        if height != HEIGHT:
            sys.exit("%s: glyphs are %d rows high, not %d" % (path, height, HEIGHT))
        references.append((os.path.basename(path), by_code))
    only = {int(b, 16) for b in arguments.only.split(",")} if arguments.only else None

    missing, same, total, pairs = [], 0, 0, []
    for byte, code, rows in read_ours(arguments.font):
        found = next(((name, by_code[code]) for name, by_code in references if code in by_code), None)
        pairs.append((byte, rows, found and found[1]))
        if only is not None and byte not in only:
            continue
        if found is None:
            missing.append("0x%02X U+%04X" % (byte, code))
            continue
        name, theirs = found
        count = differing(rows, theirs)
        total += count
        if count == 0:
            same += 1
            continue
        shown = chr(code) if code >= 0x20 else " "
        print("0x%02X U+%04X %s  %3d pixels differ  (%s)" % (byte, code, shown, count, name))
        if arguments.show:
            print(picture(rows, theirs))
    print("%d glyphs the same, %d differing pixels in all" % (same, total))
    if missing:
        print("no reference for: " + ", ".join(missing))
    if arguments.png:
        sheet(arguments.png, pairs)


if __name__ == "__main__":
    main()
