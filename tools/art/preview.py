#!/usr/bin/env python3
"""Draw a .scr as PNG images to look at (needs PIL: Debian's python3-pil).

    /usr/bin/python3 tools/art/preview.py content/gallery/piece01.scr OUTDIR [ROWS_PER_IMAGE] [SCALE]

Each cell becomes an 8x16 block in its colours; the shade and half blocks are
drawn as the VGA font draws them, other glyphs with a monospace font.
Blinking cells are drawn with a red underline dot so they can be spotted.
"""

import argparse
import os
import sys

try:
    from PIL import Image, ImageDraw, ImageFont
except ImportError:
    Image = None

PAL = [(0, 0, 0), (0, 0, 170), (0, 170, 0), (0, 170, 170), (170, 0, 0),
       (170, 0, 170), (170, 85, 0), (170, 170, 170), (85, 85, 85),
       (85, 85, 255), (85, 255, 85), (85, 255, 255), (255, 85, 85),
       (255, 85, 255), (255, 255, 85), (255, 255, 255)]

FONT_PATHS = ["/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"]


def load(path):
    legend, glyphs, colours = {}, [], []
    sect = None
    with open(path, encoding="utf-8") as f:
        for line in f.read().split("\n"):
            if sect is None or sect == "legend":
                s = line.strip()
                if s in ("legend", "glyphs", "colours"):
                    sect = s
                    continue
                if sect == "legend" and s and not s.startswith("#"):
                    parts = s.split("#")[0].split()
                    if parts[1] == "skip":
                        continue
                    legend[parts[0]] = (int(parts[1]), int(parts[2]), "blink" in parts[3:])
                continue
            if line.strip() in ("glyphs", "colours"):
                sect = line.strip()
                continue
            if sect == "glyphs":
                glyphs.append(line)
            elif sect == "colours":
                colours.append(line)
    while colours and colours[-1] == "" and len(colours) > len(glyphs):
        colours.pop()
    return legend, glyphs, colours


def shade_mask(ch, x, y):
    if ch == "░":
        return (x % 4 == (0 if y % 2 == 0 else 2))
    if ch == "▒":
        return (x + y) % 2 == 0
    if ch == "▓":
        return not (x % 4 == (0 if y % 2 == 0 else 2))
    return False


def draw_cell(img, drw, font, X, Y, ch, fg, bg):
    drw.rectangle([X, Y, X + 7, Y + 15], fill=PAL[bg])
    f = PAL[fg]
    if ch in (" ", "\u00a0"):
        return
    if ch == "█":
        drw.rectangle([X, Y, X + 7, Y + 15], fill=f)
    elif ch == "▀":
        drw.rectangle([X, Y, X + 7, Y + 7], fill=f)
    elif ch == "▄":
        drw.rectangle([X, Y + 8, X + 7, Y + 15], fill=f)
    elif ch == "▌":
        drw.rectangle([X, Y, X + 3, Y + 15], fill=f)
    elif ch == "▐":
        drw.rectangle([X + 4, Y, X + 7, Y + 15], fill=f)
    elif ch in "░▒▓":
        for yy in range(16):
            for xx in range(8):
                if shade_mask(ch, xx, yy):
                    img.putpixel((X + xx, Y + yy), f)
    elif ch == "■":
        drw.rectangle([X + 1, Y + 4, X + 6, Y + 10], fill=f)
    else:
        drw.text((X, Y + 1), ch, fill=f, font=font)


def render(path, outdir, per=50, scale=1):
    legend, glyphs, colours = load(path)
    font = ImageFont.truetype(FONT_PATHS[0], 13)
    n = len(colours)
    os.makedirs(outdir, exist_ok=True)
    base = os.path.splitext(os.path.basename(path))[0]
    files = []
    for start in range(0, n, per):
        rows = min(per, n - start)
        img = Image.new("RGB", (640, rows * 16), (0, 0, 0))
        drw = ImageDraw.Draw(img)
        for j in range(rows):
            y = start + j
            g = glyphs[y] if y < len(glyphs) else ""
            c = colours[y]
            for x in range(80):
                k = c[x] if x < len(c) else " "
                ch = g[x] if x < len(g) else " "
                if k == " ":
                    continue
                fg, bg, bl = legend[k]
                draw_cell(img, drw, font, x * 8, j * 16, ch, fg, bg)
                if bl:
                    drw.point((x * 8 + 7, j * 16 + 15), fill=(255, 0, 0))
        if scale != 1:
            img = img.resize((int(640 * scale), int(rows * 16 * scale)))
        out = os.path.join(outdir, "%s_%03d.png" % (base, start))
        img.save(out)
        files.append(out)
    return files


def positive(kind):
    def parse(text):
        try:
            value = kind(text)
        except ValueError:
            value = 0
        if value <= 0:
            raise argparse.ArgumentTypeError("%r is not a positive number" % text)
        return value
    return parse


def main(argv=None):
    parser = argparse.ArgumentParser(
        description="Draw a screen text file (.scr) as PNG images, ROWS "
                    "screen rows an image.")
    parser.add_argument("scr", help="the .scr file to draw")
    parser.add_argument("outdir", help="folder for the PNG images")
    parser.add_argument("rows", nargs="?", type=positive(int), default=50,
                        help="screen rows an image (default 50)")
    parser.add_argument("scale", nargs="?", type=positive(float), default=1.0,
                        help="size factor of the images (default 1)")
    args = parser.parse_args(argv)
    if Image is None:
        parser.exit(1, "preview.py: needs PIL (Debian's python3-pil)\n")
    if not os.path.isfile(args.scr):
        parser.error("no such file: %s" % args.scr)
    try:
        files = render(args.scr, args.outdir, args.rows, args.scale)
    except (OSError, ValueError, KeyError, IndexError) as err:
        parser.exit(1, "preview.py: cannot draw %s: %s\n" % (args.scr, err))
    for f in files:
        print(f)


if __name__ == "__main__":
    main()
