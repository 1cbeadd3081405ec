"""The canvas: 80 columns of text-mode cells, and the half-cell pixels laid
over them.

Coordinates: x is the column 0..79, y the row from 0.  "Pixels" are half
cells: pixel row py is the top half of row py//2 when even, the bottom half
when odd, so a pixel is one column wide and half a row tall (square on a VGA
screen).  Colours are the 16 text-mode colours; backgrounds 0..7.
"""

from lib.cells import BOT, DGREY, FULL, GREY, LCYAN, TOP, W, WHITE, dark
from lib.masks import poly_mask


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

