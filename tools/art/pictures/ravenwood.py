"""Ravenwood's hand, shared by his two main screens (mainscreen0.py and
mainscreen1.py): four greys and nothing else, a moon shaded in clean bands
with its seas and a ringed halo, black silhouettes cut at 80x50, and the
same serif letters and menu box on both.

Everything is painted into a paint.Picture on one ramp, black through dark
grey and grey to white, so neighbouring shades become ░▒▓ steps and any
edge against a silhouette becomes a half block.
"""

import math
import random

from lib.cells import BLACK, DGREY, GREY, W, WHITE
from lib.masks import spell
from lib.menus import labels, menu_frame
from lib.ramps import clamp, lerp, ramp

GREYS = ramp(BLACK, DGREY, GREY, WHITE)
GREY_LEVELS = (BLACK, DGREY, GREY, WHITE)


# The moon's seas, as (x, y, radius x, radius y, depth) in units of the
# moon's radius from its centre, seen full face.  Clusters of overlapping
# ellipses give them ragged shores without any noise.
MARIA = [
    (-0.42, -0.36, 0.34, 0.26, 0.30),   # the rainy sea
    (-0.62, 0.02, 0.22, 0.40, 0.26),    # the ocean of storms
    (-0.08, -0.18, 0.18, 0.16, 0.24),   # the sea of vapours
    (0.14, -0.42, 0.22, 0.18, 0.30),    # serenity
    (0.36, -0.12, 0.26, 0.20, 0.28),    # tranquillity
    (0.66, -0.34, 0.14, 0.14, 0.32),    # crises
    (0.40, 0.24, 0.20, 0.16, 0.22),     # fertility
    (-0.34, 0.42, 0.22, 0.16, 0.22),    # clouds
]
# one bright young crater in the south, with its rays cut short
TYCHO = (-0.05, 0.62, 0.07)


def moon_value(dx, dy, light=(0.0, 0.0), seas=True):
    """The moon's brightness (0..1) at (dx, dy) in radii from its centre,
    or None outside it.  light tilts the lit side: (0, 0) is full, a
    positive x lights the right side and darkens the left towards the
    terminator."""
    rr = dx * dx + dy * dy
    if rr > 1.0:
        return None
    nz = math.sqrt(1.0 - rr)
    lx, ly = light
    lz = math.sqrt(max(0.0, 1.0 - lx * lx - ly * ly))
    lit = dx * lx + dy * ly + nz * lz
    if lit <= 0.0:
        return 0.08
    # a full moon hardly darkens at its limb: keep it bright out to the edge
    v = 0.84 + 0.16 * lit ** 0.6
    for mx, my, rx, ry, depth in MARIA if seas else ():
        e = ((dx - mx) / rx) ** 2 + ((dy - my) / ry) ** 2
        if e < 1.0:
            # a sea: grey in its middle, a step lighter round its shore
            v = min(v, 0.66 if e < 0.45 and depth >= 0.26 else 0.76)
    tx, ty, tr = TYCHO
    if math.hypot(dx - tx, dy - ty) < tr:
        v = 1.0
    # the terminator: the side away from the light falls off in two bands
    if lit < 0.25:
        v = min(v, 0.45 + lit)
    return clamp(v)


def paint_moon(pic, cx, cy, r, light=(0.0, 0.0), halo=9.0, ring=None, seas=True):
    """A moon of radius r pixels at (cx, cy) in pixels with a soft halo out
    to r + halo, and optionally a thin far ring at radius ring; seas=False
    leaves its face plain, for a silhouette to stand clear on."""
    reach = r + halo + (0 if ring is None else ring - r)
    for py in range(int(cy - reach) - 1, int(cy + reach) + 2):
        for px in range(int(cx - reach) - 1, int(cx + reach) + 2):
            dx, dy = (px + 0.5 - cx) / r, (py + 0.5 - cy) / r
            v = moon_value(dx, dy, light, seas)
            if v is not None:
                pic.shade(px, py, GREYS, v)
                continue
            d = math.hypot(px + 0.5 - cx, py + 0.5 - cy) - r
            g = 0.0
            if d < halo:
                g = 0.3 * (1.0 - d / halo) ** 1.3
            if ring is not None and abs(d + r - ring) < 1.0:
                g = max(g, 0.1)
            # the halo only ever lightens what is behind it
            under = pic.get(px, py)
            if isinstance(under, tuple):
                g = max(g, under[1])
            if g > 0.04:
                pic.shade(px, py, GREYS, g)


def glow(cv, cx, cy, r, peak=1.9, soft=5.0, top=0):
    """The moon's halo painted straight into the cells, a smooth ramp out
    from the limb: its light falls off as 1 / (1 + d / soft)^2 with the
    distance d in pixels, from peak (in greys: 1 dark grey, 2 grey) at the
    limb to black.  Each cell takes the glyph of how much of it is lit,
    sampled finely over the cell, so a band's edge moves through the cells
    in quarter steps instead of square ones; where the light changes by
    half a grey or more between its two halves, the cell is a half block
    of the two, and the rings stay round along their steep sides."""
    reach = r + soft * (math.sqrt(peak / 0.12) - 1) + 1

    def level(px, py):
        d = max(0.0, math.hypot(px - cx, py - cy) - r)
        return peak / (1.0 + d / soft) ** 2

    for y in range(max(top, int((cy - reach) // 2)), min(cv.h, int((cy + reach) // 2) + 2)):
        for x in range(max(0, int(cx - reach)), min(W, int(cx + reach) + 2)):
            halves = []
            for h in (0, 1):
                samples = [level(x + (i + 0.5) / 4, 2 * y + h + (j + 0.5) / 4)
                           for i in range(4) for j in range(4)]
                halves.append(sum(samples) / len(samples))
            t, b = halves
            if abs(t - b) >= 0.5 and round(t) != round(b):
                cv.pair(x, y, GREY_LEVELS[int(round(t))], GREY_LEVELS[int(round(b))])
                continue
            i = int(round((t + b) / 2 * 4))
            if i > 0:
                cv.cell(x, y, GREYS.steps[min(i, len(GREYS) - 1)])


def sky(pic, horizon, glow=0.25, top=0):
    """A black sky that lightens towards the horizon pixel row in a few
    even bands of dark grey; painted first, under everything."""
    span = horizon - top
    for py in range(top, horizon):
        t = (py - top) / span
        v = glow * clamp((t - 0.45) / 0.55) ** 1.5
        for px in range(W):
            pic.shade(px, py, GREYS, v)


# ---------------------------------------------------------------- the raven
RAVEN = [
    ".......####...............",
    ".....########.............",
    "....#####.####............",
    "##############............",
    "..###.#########...........",
    "........########..........",
    ".........#########........",
    "........############......",
    "........##############....",
    ".........###############..",
    "..........################",
    "...........###########.###",
    "............######.....###",
    ".............#.#.........#",
    ".............#.#..........",
    "............##.##.........",
]
RAVEN_EYE = (9, 2)
# the same bird seen from further off
RAVEN_SMALL = [
    "....####.......",
    "..###.###......",
    "#########......",
    "...#######.....",
    "....#########..",
    ".....##########",
    "......#########",
    ".......######.#",
    "........#.#....",
    ".......##.##...",
]
RAVEN_SMALL_EYE = (5, 1)


def raven(pic, px0, py0, mirror=False, colour=BLACK, eye=GREY, small=False):
    """The bird, perched: its feet land at the bottom row of its rows."""
    rows, (ex, ey) = (RAVEN_SMALL, RAVEN_SMALL_EYE) if small else (RAVEN, RAVEN_EYE)
    w = len(rows[0])
    for j, row in enumerate(rows):
        for i, k in enumerate(row):
            x = px0 + (w - 1 - i if mirror else i)
            if k == "#":
                pic.put(x, py0 + j, colour)
    pic.put(px0 + (w - 1 - ex if mirror else ex), py0 + ey, eye)


def line(pic, x0, y0, x1, y1, w0, w1=None, colour=BLACK):
    """A tapering stroke from (x0, y0) to (x1, y1), w0 to w1 pixels thick."""
    w1 = w0 if w1 is None else w1
    n = int(max(abs(x1 - x0), abs(y1 - y0)) * 2) + 1
    for k in range(n + 1):
        t = k / n
        x, y = lerp(x0, x1, t), lerp(y0, y1, t)
        h = lerp(w0, w1, t) / 2.0
        for py in range(int(math.floor(y - h + 0.5)), int(math.floor(y + h + 0.5)) + 1):
            for px in range(int(math.floor(x - h + 0.5)), int(math.floor(x + h + 0.5)) + 1):
                if (px + 0.5 - x) ** 2 + (py + 0.5 - y) ** 2 <= max(h, 0.5) ** 2 + 0.25:
                    pic.put(px, py, colour)


def pine(pic, cx, top, base, colour, step=1.0, tier=3, rim=None):
    """A fir from its tip at pixel row top down to base: tiers of boughs
    tier rows deep, each one pixel wider a row and drawn back in at the
    next tier, so the edge climbs in little hooks; step is how much wider
    each tier starts than the last.  rim lights the boughs' ends on the
    right, the side the moon is on."""
    for py in range(top, base):
        k, t = divmod(py - top, tier)
        half = int(k * step + t)
        for px in range(int(cx) - half, int(cx) + half + 1):
            pic.put(px, py, colour)
        if rim is not None and t == tier - 1:
            pic.put(int(cx) + half, py, rim)


def bare_tree(pic, x, y, length, angle, width, depth, seed, colour=BLACK):
    """A leafless tree grown from (x, y) upward: each limb bends as it
    grows and forks, the leader going on nearly straight and a side limb,
    shorter and thinner, leaving it at a wider angle on alternate sides;
    seed fixes its one shape."""
    rnd = random.Random(seed)

    def grow(x, y, length, angle, width, depth, side):
        # two segments with a bend between them, so no limb is a ruler line
        bend = (rnd.random() - 0.5) * 0.5
        xm = x + 0.5 * length * math.sin(angle)
        ym = y - 0.5 * length * math.cos(angle)
        a2 = angle + bend
        x1 = xm + 0.5 * length * math.sin(a2)
        y1 = ym - 0.5 * length * math.cos(a2)
        w1 = max(1.0, width * 0.72)
        line(pic, x, y, xm, ym, width, (width + w1) / 2, colour)
        line(pic, xm, ym, x1, y1, (width + w1) / 2, w1, colour)
        if depth == 0:
            return
        # the leader
        grow(x1, y1, length * (0.62 + 0.16 * rnd.random()),
             a2 - side * (0.12 + 0.2 * rnd.random()), max(1.0, w1 * 0.8), depth - 1, -side)
        # the side limb, and on the older limbs a short spur from the bend
        grow(x1, y1, length * (0.42 + 0.2 * rnd.random()),
             a2 + side * (0.55 + 0.35 * rnd.random()), max(1.0, w1 * 0.55), depth - 2 if depth > 1 else 0, side)
        if depth >= 4:
            grow(xm, ym, length * 0.35, angle - side * (0.8 + 0.3 * rnd.random()), 1.0, 1, side)
    grow(x, y, length, angle, width, depth, 1)


# ---------------------------------------------------------------- lettering
LOGO = {
    "P": ["########.",
          ".###..###",
          ".###...##",
          ".###...##",
          ".###..###",
          ".#######.",
          ".###.....",
          ".###.....",
          ".###.....",
          ".###.....",
          ".###.....",
          "#####...."],
    "R": ["########..",
          ".###..###.",
          ".###...##.",
          ".###...##.",
          ".###..###.",
          ".######...",
          ".###.###..",
          ".###..##..",
          ".###..###.",
          ".###...##.",
          ".###...###",
          "#####...##"],
    "I": ["#####"] + [".###."] * 10 + ["#####"],
    "S": [".######.#",
          "###...###",
          "##.....##",
          "###......",
          ".#####...",
          "..######.",
          ".....####",
          ".......##",
          "#......##",
          "##.....##",
          "###...###",
          "#.######."],
    "M": ["###......###",
          ".###....###.",
          ".####..####.",
          ".##.####.##.",
          ".##..##..##.",
          ".##..##..##.",
          ".##......##.",
          ".##......##.",
          ".##......##.",
          ".##......##.",
          ".##......##.",
          "####....####"],
}
# moonlight on the letters: white crowns, grey bodies, dark grey feet
LOGO_SHADES = [WHITE] * 4 + [GREY] * 5 + [DGREY] * 3


def logo_width(gap=2):
    return sum(max(len(r) for r in LOGO[ch]) + gap for ch in "PRISM") - gap


def lettering(pic, px0, py0, gap=2):
    """PRISM in Ravenwood's serif capitals, 12 pixels (6 rows) tall."""
    cells, _ = spell("PRISM", LOGO, px0, py0, gap)
    for (px, py), (_, j) in cells.items():
        pic.put(px, py, LOGO_SHADES[j])


# ---------------------------------------------------------------- the menu
def menu_box(cv, where, sig_at):
    """The menu's box round the labels at where (a menus.Place): two columns
    of black on either side, the title three rows over the first label; the
    signature's ╡ sits sig_at columns in from the left corner."""
    x0 = where.x - 2
    top, bottom, x1 = where.y() - 3, where.y() + 7, x0 + 17
    menu_frame(cv, x0, top, x1, bottom, "╒╕╘╛═│", DGREY)
    cv.text(x0 + 1, top, "═╡ main menu ╞", DGREY, BLACK)
    cv.text(x0 + 4, top, "main menu ", GREY, BLACK)
    cv.text(x0 + 2, top + 1, "─── ─ ─ ─ ───", DGREY, BLACK)
    labels(cv, where)
    cv.text(x0 + sig_at, bottom, "╡rw/orb╞", DGREY, BLACK)
    cv.text(x0 + sig_at + 1, bottom, "rw/orb", GREY, BLACK)


def keys_line(cv, x, y):
    cv.text(x, y, "F1 help  F3 look", DGREY, BLACK)
    cv.text(x, y, "F1", GREY, BLACK)
    cv.text(x + 9, y, "F3", GREY, BLACK)


def issue_line(cv, x, y):
    s = "issue #1 · january 1995"
    cv.text(x, y, s, DGREY, BLACK)
    cv.text(x + s.index("#1"), y, "#1", WHITE, BLACK)


def star(cv, x, y, kind):
    """A few stars placed by hand: a dot, a small cross, a bright one."""
    looks = {".": ("·", DGREY), ",": ("·", GREY), "+": ("+", GREY), "*": ("∙", WHITE)}
    ch, c = looks[kind]
    if cv.ch[y][x] == " " and cv.bg[y][x] == 0:
        cv.set(x, y, ch, c, 0)
