"""Painting in half-cell pixels, then laying the picture into cells.

A Picture holds, for every pixel (one column wide, half a row tall), either
nothing (the canvas shows through), a solid colour, or a shade value on a
Ramp.  When it is laid onto a Canvas, a cell whose two pixels are shades
close together on the same ramp becomes that ramp's glyph (the ░▒▓ steps,
undithered, so the steps follow the picture's contours in clean bands); any
other cell becomes a half block of its two solid colours, so outlines stay
sharp at 80x50.
"""

from lib.cells import W
from lib.ramps import clamp


class Picture:
    def __init__(self, rows):
        self.h = rows * 2
        self.px = [[None] * W for _ in range(self.h)]

    def inside(self, x, py):
        return 0 <= x < W and 0 <= py < self.h

    def put(self, x, py, colour):
        """A solid pixel of one of the 16 colours."""
        x, py = int(x), int(py)
        if self.inside(x, py) and colour is not None:
            self.px[py][x] = colour

    def shade(self, x, py, rmp, v):
        """A pixel shaded v (0 dark .. 1 light) on ramp rmp."""
        x, py = int(x), int(py)
        if self.inside(x, py):
            self.px[py][x] = (rmp, clamp(v))

    def get(self, x, py):
        return self.px[py][x] if self.inside(x, py) else None

    def lay(self, cv, split=2):
        """Write the picture into canvas cv (same height in rows).

        split is how many ramp steps apart the two pixels of a cell may be
        and still be drawn as one shade glyph."""
        for y in range(min(cv.h, self.h // 2)):
            for x in range(W):
                t, b = self.px[2 * y][x], self.px[2 * y + 1][x]
                if t is None and b is None:
                    continue
                if isinstance(t, tuple) and isinstance(b, tuple) and t[0] is b[0]:
                    rmp = t[0]
                    it = rmp.index(t[1], dither=False)
                    ib = rmp.index(b[1], dither=False)
                    if abs(it - ib) <= split:
                        cv.cell(x, y, rmp.at((t[1] + b[1]) / 2, dither=False))
                        continue
                cv.pair(x, y, self._solid(cv, x, 2 * y, t),
                        self._solid(cv, x, 2 * y + 1, b))

    @staticmethod
    def _solid(cv, x, py, p):
        if p is None:
            return cv.getpx(x, py)
        if isinstance(p, tuple):
            return p[0].colour(p[1], dither=False)
        return p

