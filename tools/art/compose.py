#!/usr/bin/env python3
"""Prism picture composer.

Builds the issue's long art (the intro scroller and the ten gallery pieces)
from shapes, gradients, dithering, block-letter fonts and hand-drawn sprite
strings, and writes them as screen text files (.scr, see docs/screen-format.md).

    python3 tools/art/compose.py            # rebuild every picture
    python3 tools/art/compose.py intro 03   # rebuild some of them

Each picture has its own module beside this one (intro.py, piece01.py ...)
with a build() that returns a Canvas; the block letters of the logos are in
blockfont.py.  Only the standard library is used, so
any Python 3 can regenerate the art; preview.py (needs PIL) draws a .scr as a
PNG to look at.

Coordinates: x is the column 0..79, y the row from 0.  "Pixels" are half
cells: pixel row py is the top half of row py//2 when even, the bottom half
when odd, so a pixel is one column wide and half a row tall (square on a VGA
screen).  Colours are the 16 text-mode colours; backgrounds 0..7.
"""

import argparse
import importlib
import math
import os
import sys

from blockfont import BIG

W = 80
HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
CONTENT = os.path.join(ROOT, "content")

# ---------------------------------------------------------------- code page
LOW = "\u0000☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼"
CP437 = LOW + "".join(chr(c) for c in range(32, 127)) + "⌂" + \
    bytes(range(128, 256)).decode("cp437")
CP437_SET = set(CP437[1:])

BLACK, BLUE, GREEN, CYAN, RED, MAGENTA, BROWN, GREY = range(8)
DGREY, LBLUE, LGREEN, LCYAN, LRED, LMAGENTA, YELLOW, WHITE = range(8, 16)

SHADES = " ░▒▓█"
FULL, TOP, BOT, LEFT, RIGHT = "█", "▀", "▄", "▌", "▐"
NBSP = "\u00a0"


def dark(c):
    """The background-capable colour nearest to c."""
    return c - 8 if c >= 8 else c


BAYER4 = [[0, 8, 2, 10], [12, 4, 14, 6], [3, 11, 1, 9], [15, 7, 13, 5]]


def bayer(x, y):
    """Ordered-dither threshold in [0,1) for a cell or pixel."""
    return (BAYER4[y & 3][x & 3] + 0.5) / 16.0


def clamp(v, a=0.0, b=1.0):
    return a if v < a else b if v > b else v


def lerp(a, b, t):
    return a + (b - a) * t


def smooth(t):
    t = clamp(t)
    return t * t * (3 - 2 * t)


# ---------------------------------------------------------------- ramps
class Ramp:
    """A dark-to-light list of cell looks (glyph, fg, bg) used for shading.

    solid[i] is the colour a half-block edge takes at the same brightness.
    """

    def __init__(self, steps):
        self.steps = []
        self.solid = []
        for st in steps:
            ch, fg, bg = st
            self.steps.append((ch, fg, bg))
            if ch in (" ", NBSP):
                self.solid.append(bg)
            elif ch == "░":
                self.solid.append(bg)
            elif ch == "▒":
                self.solid.append(fg if fg > bg else bg)
            else:
                self.solid.append(fg)

    def __len__(self):
        return len(self.steps)

    def index(self, v, x=0, y=0, dither=True):
        n = len(self.steps)
        f = clamp(v) * (n - 1)
        i = int(f)
        if dither and i < n - 1 and (f - i) > bayer(x, y):
            i += 1
        elif not dither and (f - i) >= 0.5 and i < n - 1:
            i += 1
        return i

    def at(self, v, x=0, y=0, dither=True):
        return self.steps[self.index(v, x, y, dither)]

    def colour(self, v, x=0, y=0, dither=True):
        return self.solid[self.index(v, x, y, dither)]


def ramp(*cols, shades="░▒▓", start_blank=False):
    """Ramp through colours cols (dark to light) with shade glyphs between.

    Between a and b the steps are  ░ b/a, ▒ b/a, ▓ b/a, █ b  when a can be a
    background; otherwise  ▓ a/b ▒ a/b ░ a/b  over b (b must then be dark).
    """
    steps = []
    first = cols[0]
    steps.append(("█", first, 0) if first >= 8 else (" ", 0, first))
    for a, b in zip(cols, cols[1:]):
        for s in shades:
            if a < 8:
                steps.append((s, b, a))
            elif b < 8:
                inv = {"░": "▓", "▒": "▒", "▓": "░"}[s]
                steps.append((inv, a, b))
            else:
                steps.append((s, b, dark(a)))
        steps.append(("█", b, 0) if b >= 8 else (" ", 0, b))
    return Ramp(steps)


# ---------------------------------------------------------------- canvas
class Canvas:
    def __init__(self, height, bg=0, name=None):
        self.h = height
        self.name = name
        self.ch = [[" "] * W for _ in range(height)]
        self.fg = [[GREY] * W for _ in range(height)]
        self.bg = [[bg] * W for _ in range(height)]
        self.bl = [[False] * W for _ in range(height)]

    # -- cells
    def inside(self, x, y):
        return 0 <= x < W and 0 <= y < self.h

    def set(self, x, y, ch=None, fg=None, bg=None, blink=None):
        x, y = int(x), int(y)
        if not self.inside(x, y):
            return
        if ch is not None:
            self.ch[y][x] = ch
        if fg is not None:
            self.fg[y][x] = fg
        if bg is not None:
            if bg > 7:
                raise ValueError("background %d at %d,%d" % (bg, x, y))
            self.bg[y][x] = bg
        if blink is not None:
            self.bl[y][x] = blink

    def get(self, x, y):
        return self.ch[y][x], self.fg[y][x], self.bg[y][x], self.bl[y][x]

    def text(self, x, y, s, fg, bg=None, blink=False, skip=""):
        for i, c in enumerate(s):
            if c in skip:
                continue
            self.set(x + i, y, c, fg, bg, blink)

    def ctext(self, y, s, fg, bg=None, blink=False, cx=40):
        self.text(cx - len(s) // 2, y, s, fg, bg, blink)

    def fill(self, x0, y0, x1, y1, ch=" ", fg=GREY, bg=0):
        """Fill cells x0..x1-1, y0..y1-1."""
        for y in range(max(0, y0), min(self.h, y1)):
            for x in range(max(0, x0), min(W, x1)):
                self.set(x, y, ch, fg, bg, False)

    def cell(self, x, y, look, blink=False):
        ch, fg, bg = look
        self.set(x, y, ch, fg, bg, blink)

    def shade(self, x, y, v, rmp, dither=True):
        if self.inside(x, y):
            self.cell(x, y, rmp.at(v, x, y, dither))

    def shade_fn(self, fn, rmp, x0=0, y0=0, x1=W, y1=None, dither=True):
        """Shade every cell where fn(x, y) gives a value (None = leave)."""
        y1 = self.h if y1 is None else y1
        for y in range(max(0, y0), min(self.h, y1)):
            for x in range(max(0, x0), min(W, x1)):
                v = fn(x, y)
                if v is not None:
                    self.cell(x, y, rmp.at(v, x, y, dither))

    # -- half-block pixels
    def _halves(self, x, y):
        ch, fg, bg = self.ch[y][x], self.fg[y][x], self.bg[y][x]
        if ch == TOP:
            return fg, bg
        if ch == BOT:
            return bg, fg
        if ch == FULL:
            return fg, fg
        if ch == "▓":
            return fg, fg
        if ch == "▒" and fg > bg:
            return fg, fg
        return bg, bg

    def getpx(self, x, py):
        y = py >> 1
        if not self.inside(x, y):
            return None
        return self._halves(x, y)[py & 1]

    def setpx(self, x, py, c, blink=None):
        x, py = int(x), int(py)
        y = py >> 1
        if not self.inside(x, y) or c is None:
            return
        t, b = self._halves(x, y)
        if py & 1:
            b = c
        else:
            t = c
        self.pair(x, y, t, b, blink)

    def pair(self, x, y, t, b, blink=None):
        """Write a cell as two stacked pixels of colours t (top), b (bottom)."""
        if t == b:
            if t < 8:
                self.set(x, y, " ", t, t, False if blink is None else blink)
            else:
                self.set(x, y, FULL, t, 0, blink)
        elif b < 8:
            self.set(x, y, TOP, t, b, blink)
        elif t < 8:
            self.set(x, y, BOT, b, t, blink)
        else:
            self.set(x, y, TOP, t, dark(b), blink)

    def pixfn(self, fn, px0=0, py0=0, px1=W, py1=None):
        """Set each pixel to fn(px, py) when it gives a colour."""
        py1 = self.h * 2 if py1 is None else py1
        for py in range(max(0, py0), min(self.h * 2, py1)):
            for px in range(max(0, px0), min(W, px1)):
                c = fn(px, py)
                if c is not None:
                    self.setpx(px, py, c)

    def disc(self, cx, cy, r, c, rx=None):
        """Filled ellipse in pixel units (cy in pixels)."""
        rx = r if rx is None else rx
        for py in range(int(cy - r - 1), int(cy + r + 2)):
            for px in range(int(cx - rx - 1), int(cx + rx + 2)):
                if ((px + 0.5 - cx) / rx) ** 2 + ((py + 0.5 - cy) / r) ** 2 <= 1:
                    self.setpx(px, py, c)

    def prect(self, px0, py0, px1, py1, c):
        for py in range(py0, py1):
            for px in range(px0, px1):
                self.setpx(px, py, c)

    def poly(self, pts, c):
        """Filled polygon, points in pixel units."""
        mask = poly_mask(pts)
        for (px, py) in mask:
            self.setpx(px, py, c)

    def pixmap(self, px0, py0, rows, pal, blink_keys=""):
        """Hand-drawn pixel art: rows of keys, pal maps key -> colour.

        Keys missing from pal (e.g. '.') are transparent.
        """
        for j, row in enumerate(rows):
            for i, k in enumerate(row):
                if k in pal and pal[k] is not None:
                    self.setpx(px0 + i, py0 + j, pal[k],
                               True if k in blink_keys else None)

    def sprite(self, x0, y0, glyphs, keys=None, pal=None, fg=GREY, bg=None,
               transparent=" "):
        """Hand-drawn cell art: glyph rows, optional key rows + palette
        (key -> (fg, bg) or (fg, bg, blink)).  A glyph equal to transparent
        with no key (or key ' ') leaves the cell alone."""
        for j, row in enumerate(glyphs):
            krow = keys[j] if keys else ""
            for i, c in enumerate(row):
                k = krow[i] if i < len(krow) else " "
                if c == transparent and k == " ":
                    continue
                if c == "~":
                    c = " "
                if keys and k != " ":
                    look = pal[k]
                    f, b = look[0], look[1]
                    bl = look[2] if len(look) > 2 else False
                    self.set(x0 + i, y0 + j, c, f, b, bl)
                else:
                    self.set(x0 + i, y0 + j, c, fg, bg, False)

    # -- masks (sets of pixels) rendered with ramps
    def mask_shade(self, mask, vfn, rmp, edge=True, dither=True, blink=None):
        """Render a pixel mask: cells fully inside get ramp glyphs at value
        vfn(px, py) (averaged over the cell), cells half inside get half
        blocks in the ramp's solid colour."""
        cells = {}
        for (px, py) in mask:
            cells.setdefault((px, py >> 1), []).append(py)
        for (x, y), pys in cells.items():
            if not self.inside(x, y):
                continue
            if len(pys) == 2:
                v = (vfn(x, 2 * y) + vfn(x, 2 * y + 1)) / 2
                self.cell(x, y, rmp.at(v, x, y, dither), bool(blink))
            elif edge:
                py = pys[0]
                self.setpx(x, py, rmp.colour(vfn(x, py), x, y, dither))

    def write(self, path, name=None, comment=None):
        write_scr(self, path, name, comment)


# ---------------------------------------------------------------- geometry
def poly_mask(pts):
    """Pixels whose centres lie inside polygon pts (even-odd rule)."""
    ys = [p[1] for p in pts]
    out = set()
    n = len(pts)
    for py in range(int(math.floor(min(ys))), int(math.ceil(max(ys))) + 1):
        yc = py + 0.5
        xs = []
        for i in range(n):
            x0, y0 = pts[i]
            x1, y1 = pts[(i + 1) % n]
            if (y0 <= yc < y1) or (y1 <= yc < y0):
                xs.append(x0 + (yc - y0) * (x1 - x0) / (y1 - y0))
        xs.sort()
        for a, b in zip(xs[::2], xs[1::2]):
            for px in range(int(math.ceil(a - 0.5)), int(math.floor(b - 0.5)) + 1):
                out.add((px, py))
    return out


def disc_mask(cx, cy, r, rx=None):
    rx = r if rx is None else rx
    out = set()
    for py in range(int(cy - r - 1), int(cy + r + 2)):
        for px in range(int(cx - rx - 1), int(cx + rx + 2)):
            if ((px + 0.5 - cx) / rx) ** 2 + ((py + 0.5 - cy) / r) ** 2 <= 1:
                out.add((px, py))
    return out


def rows_mask(rows, px0=0, py0=0, on="#"):
    out = set()
    for j, row in enumerate(rows):
        for i, k in enumerate(row):
            if k in on:
                out.add((px0 + i, py0 + j))
    return out


def shift(mask, dx, dy):
    return {(x + dx, y + dy) for (x, y) in mask}


def outline(mask):
    """Mask pixels with a 4-neighbour outside the mask."""
    return {(x, y) for (x, y) in mask
            if (x + 1, y) not in mask or (x - 1, y) not in mask
            or (x, y + 1) not in mask or (x, y - 1) not in mask}


def grow(mask, n=1):
    m = set(mask)
    for _ in range(n):
        m = m | {(x + dx, y + dy) for (x, y) in m
                 for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))}
    return m


def distance(mask, limit=30):
    """Chamfer distance from each mask pixel to the outside (in pixels)."""
    if not mask:
        return {}
    edge = outline(mask)
    d = {p: (0 if p in edge else limit) for p in mask}
    xs = [p[0] for p in mask]
    ys = [p[1] for p in mask]
    x0, x1, y0, y1 = min(xs), max(xs), min(ys), max(ys)
    r2 = 1.414
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            if (x, y) in d:
                v = d[(x, y)]
                for (dx, dy, w) in ((-1, 0, 1), (0, -1, 1), (-1, -1, r2), (1, -1, r2)):
                    q = (x + dx, y + dy)
                    if q in d and d[q] + w < v:
                        v = d[q] + w
                d[(x, y)] = v
    for y in range(y1, y0 - 1, -1):
        for x in range(x1, x0 - 1, -1):
            if (x, y) in d:
                v = d[(x, y)]
                for (dx, dy, w) in ((1, 0, 1), (0, 1, 1), (1, 1, r2), (-1, 1, r2)):
                    q = (x + dx, y + dy)
                    if q in d and d[q] + w < v:
                        v = d[q] + w
                d[(x, y)] = v
    return {p: v + 0.5 for p, v in d.items()}


def bevel(mask, depth=3.0, light=(-0.6, -0.8)):
    """Lighting value 0..1 per mask pixel for a bevelled relief of mask."""
    dist = distance(mask)
    h = {p: min(v, depth) for p, v in dist.items()}
    lx, ly = light
    ln = math.hypot(lx, ly)
    lx, ly = lx / ln, ly / ln
    out = {}
    for (x, y), v in h.items():
        gx = h.get((x + 1, y), 0) - h.get((x - 1, y), 0)
        gy = h.get((x, y + 1), 0) - h.get((x, y - 1), 0)
        # surface normal (-gx, -gy, 2); light from (lx, ly, 1)
        nz = 2.0
        nn = math.sqrt(gx * gx + gy * gy + nz * nz)
        dot = (-gx * lx - gy * ly + nz * 0.9) / (nn * math.sqrt(1 + 0.81))
        out[(x, y)] = clamp(0.5 + (dot - 0.7) * 1.6)
    return out


def normals(mask, radius=6.0):
    """Surface normals (nx, ny, nz) of a rounded relief of mask: the height
    rises like a quarter circle of the given radius from the edge inwards."""
    dist = distance(mask)
    h = {}
    for p, d in dist.items():
        t = min(d, radius) / radius
        h[p] = radius * math.sqrt(max(0.0, 1 - (1 - t) ** 2))
    out = {}
    for (x, y), v in h.items():
        gx = (h.get((x + 1, y), 0) - h.get((x - 1, y), 0)) / 2
        gy = (h.get((x, y + 1), 0) - h.get((x, y - 1), 0)) / 2
        n = math.sqrt(gx * gx + gy * gy + 1)
        out[(x, y)] = (-gx / n, -gy / n, 1 / n)
    return out


def chrome(n, tilt=0.0):
    """Chrome look 0..1 for a normal: the sky reflected in up-facing
    surfaces, a dark horizon, the ground's glow in down-facing ones."""
    nx, ny, nz = n
    r = ny + tilt * nx         # < 0 faces up
    if r < -0.55:
        return 1.0
    if r < -0.12:
        return 0.62 + (-r - 0.12) / 0.43 * 0.38
    if r < 0.1:
        return 0.05 + (r + 0.12) * 0.3
    return clamp(0.2 + (r - 0.1) * 0.7)


# ---------------------------------------------------------------- fonts
def word_mask(word, px0, py0, gap=2, sx=1.0, sy=1.0, font=None, slant=0.0):
    """Pixel mask of a word in the big font; returns (mask, width).

    sx, sy scale the letters (nearest neighbour); slant shears them
    (pixels of x shift per pixel of height, leaning right going up).
    """
    font = BIG if font is None else font
    out = set()
    x = 0
    for ch in word:
        if ch == " ":
            x += int(6 * sx)
            continue
        rows = font[ch]
        h = len(rows)
        w = max(len(r) for r in rows)
        tw, th = int(round(w * sx)), int(round(h * sy))
        for j in range(th):
            sj = min(h - 1, int(j / sy))
            row = rows[sj]
            for i in range(tw):
                si = min(w - 1, int(i / sx))
                if si < len(row) and row[si] == "#":
                    dx = int(round((th - 1 - j) * slant))
                    out.add((px0 + x + i + dx, py0 + j))
        x += tw + gap
    return out, x - gap


def word_width(word, gap=2, sx=1.0, font=None):
    return word_mask(word, 0, 0, gap, sx, 1.0, font)[1]


def logo(cv, mask, vfn, rmp, shadow=(2, 2), shadow_look=("░", DGREY, 0),
         shadow_edge=DGREY, rim=None, rim_colour=WHITE, dither=True):
    """Render a word mask as a logo: a drop shadow offset by shadow pixels
    (drawn in shade glyphs where whole cells fall in it), the letters filled
    through rmp at vfn(px, py), and an optional rim: the mask's top/left
    edge pixels lit in rim_colour when rim(px, py) says so."""
    if shadow:
        sh = shift(mask, *shadow) - mask
        cells = {}
        for (px, py) in sh:
            cells.setdefault((px, py >> 1), []).append(py)
        for (x, y), pys in cells.items():
            if not cv.inside(x, y):
                continue
            if len(pys) == 2:
                cv.cell(x, y, shadow_look)
            else:
                cv.setpx(x, pys[0], shadow_edge)
    cv.mask_shade(mask, vfn, rmp, dither=dither)
    if rim:
        for (px, py) in mask:
            if ((px - 1, py) not in mask or (px, py - 1) not in mask) and rim(px, py):
                cv.setpx(px, py, rim_colour)


def bbox(mask):
    xs = [p[0] for p in mask]
    ys = [p[1] for p in mask]
    return min(xs), min(ys), max(xs), max(ys)


# ---------------------------------------------------------------- helpers
def stars(cv, rnd, y0, y1, count, cols=(DGREY, GREY, WHITE, LCYAN),
          glyphs="··∙.+*", blink_every=0, keep_bg=True, x0=0, x1=W,
          only_blank=True):
    """Scatter stars over blank cells of rows y0..y1-1."""
    placed = 0
    tries = 0
    while placed < count and tries < count * 20:
        tries += 1
        x = rnd.randrange(x0, x1)
        y = rnd.randrange(y0, y1)
        ch, fg, bg, bl = cv.get(x, y)
        if only_blank and ch not in (" ", "░"):
            continue
        g = rnd.choice(glyphs)
        c = rnd.choice(cols)
        blink = blink_every and placed % blink_every == blink_every - 1
        cv.set(x, y, g, c, bg, bool(blink))
        placed += 1


def signature(cv, x, y, tag, fg=DGREY, hi=GREY, bg=None):
    """An artist's tag in the scene's quiet colours, first letter lit."""
    cv.text(x, y, tag, fg, bg)
    for i, c in enumerate(tag):
        if c.isalpha():
            cv.set(x + i, y, None, hi)
            break


# ---------------------------------------------------------------- output
KEY_ORDER = "0123456789ABCDEF" + "ghijklmnopqrstuvwxyz" + \
    "GHIJKLMNOPQRSTUVWXYZ" + "abcdef" + "!$%&'()*+,-./:;<=>?@[\\]^_`{|}~\""


def _norm(ch, fg, bg, bl, keep_space_colours=False):
    if ch in (" ", NBSP) and not keep_space_colours:
        return (bg, bg, False)
    if ch == FULL:
        return (fg, 0, bl)
    return (fg, bg, bl)


def write_scr(cv, path, name=None, comment=None, keep_space_colours=False):
    """Write cv as a .scr file.  Blank cells are written in their background
    colour alone, unless keep_space_colours: screens the program prints over
    keep a label's colours in its blank cells."""
    rows = []
    usage = {}
    for y in range(cv.h):
        row = []
        for x in range(W):
            ch, fg, bg, bl = cv.get(x, y)
            if ch not in CP437_SET:
                raise ValueError("%s: glyph %r at %d,%d is not in cp437" %
                                 (path, ch, x, y))
            a = _norm(ch, fg, bg, bl, keep_space_colours)
            usage[a] = usage.get(a, 0) + 1
            row.append((ch, a))
        rows.append(row)
    keys = {}
    free = list(KEY_ORDER)
    # black-background, steady colours get the hex digit of their foreground
    for a in sorted(usage, key=lambda a: -usage[a]):
        fg, bg, bl = a
        if bg == 0 and not bl:
            k = "0123456789ABCDEF"[fg]
            keys[a] = k
            free.remove(k)
    for a in sorted(usage, key=lambda a: (a[2], a[1], a[0])):
        if a in keys:
            continue
        if not free:
            raise ValueError("%s: more than %d colour pairs" % (path, len(KEY_ORDER)))
        keys[a] = free.pop(0)
    out = []
    if comment:
        for line in comment.strip().splitlines():
            out.append("# " + line)
    if name:
        out.append("name " + name)
    out.append("legend")
    names = ["black", "blue", "green", "cyan", "red", "magenta", "brown",
             "light grey", "dark grey", "light blue", "light green",
             "light cyan", "light red", "light magenta", "yellow", "white"]
    for a, k in sorted(keys.items(), key=lambda kv: KEY_ORDER.index(kv[1])):
        fg, bg, bl = a
        line = "  %s %d %d%s" % (k, fg, bg, " blink" if bl else "")
        out.append("%-18s# %s on %s" % (line, names[fg], names[bg]))
    out.append("glyphs")
    for row in rows:
        out.append("".join(c for c, a in row).rstrip(" "))
    out.append("colours")
    for row in rows:
        out.append("".join(keys[a] for c, a in row))
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(out) + "\n")


# ---------------------------------------------------------------- main
PICTURES = {
    "intro": ("intro", "intro.scr"),
}
for _i in range(1, 11):
    PICTURES["%02d" % _i] = ("piece%02d" % _i, "gallery/piece%02d.scr" % _i)


def build(which):
    sys.path.insert(0, HERE)
    for key in which:
        modname, rel = PICTURES[key]
        mod = importlib.import_module(modname)
        cv = mod.build()
        if cv.h != mod.ROWS:
            raise SystemExit("%s: %d rows, wanted %d" % (modname, cv.h, mod.ROWS))
        path = os.path.join(CONTENT, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        cv.write(path, getattr(mod, "NAME", None), getattr(mod, "COMMENT", None))
        print("wrote %s (%d rows)" % (os.path.relpath(path, ROOT), cv.h))


def picture_key(arg):
    """A picture named on the command line: intro, or a piece by number."""
    if arg == "intro":
        return arg
    try:
        key = "%02d" % int(arg)
    except ValueError:
        key = None
    if key not in PICTURES:
        raise argparse.ArgumentTypeError(
            "no picture %r: give intro or a piece number 1-10" % arg)
    return key


def main(argv=None):
    parser = argparse.ArgumentParser(
        description="Rebuild the issue's long art (content/intro.scr and "
                    "content/gallery/pieceNN.scr) from the scripts beside "
                    "this one.")
    parser.add_argument("pictures", nargs="*", type=picture_key,
                        metavar="PICTURE",
                        help="intro, or a gallery piece number 1-10 "
                             "(default: every picture)")
    args = parser.parse_args(argv)
    build(args.pictures or list(PICTURES))


if __name__ == "__main__":
    main()
