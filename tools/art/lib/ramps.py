"""Ramps: dark-to-light lists of cell looks for shading, and the small
arithmetic the shading needs (clamping, blending, ordered dither)."""

from lib.cells import NBSP, dark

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

