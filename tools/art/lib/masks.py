"""Masks: sets of half-cell pixels (x, y) cut from polygons, discs, drawn
rows and block letters, and the reliefs that light them.

Only the standard library is used."""

import math

from lib.blockfont import BIG
from lib.cells import DGREY, WHITE
from lib.ramps import clamp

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



def spell(word, font, x0, y0, gap):
    """Set word in font (a letter -> rows of glyphs, ' ' and '.' empty):
    {(x, y): (glyph, row of the letter)} for every set cell or pixel, and
    the x just past the last letter."""
    out = {}
    x = x0
    for ch in word:
        rows = font[ch]
        for j, row in enumerate(rows):
            for i, k in enumerate(row):
                if k not in " .":
                    out[(x + i, y0 + j)] = (k, j)
        x += max(len(r) for r in rows) + gap
    return out, x - gap
