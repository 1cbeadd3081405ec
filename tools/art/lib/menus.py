"""The main menu as the main screens carry it: the seven labels the program
prints over every look, where each image set shows them and in which
colours, the frame round them, and the greetings corner cut from a screen.

Where the menu stands is the program's own table, src/shell/menu_places.def:
the program includes it, and place() reads it here, so a screen's labels
and the program's menu cannot drift apart.
"""

import os
import re

from lib.canvas import Canvas

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
PLACES = os.path.join(ROOT, "src", "shell", "menu_places.def")

# The main menu's seven labels, as the program prints them over every look.
MENU_LABELS = [" Introduction ", " Articles Etc ", "  Literature  ", " ANSi Artwork ",
               "  Art Review  ", " Applications ", "  Exit Prism  "]
# The hidden entry the greetings corner shows lit on the row above them.
ENTRY = " Greetings!!  "


class Place:
    """Where an image set's menu stands: the first label's row and column
    (1-based, as the program counts), the labels' colour on black and the
    chosen item's colours."""

    def __init__(self, image_set, row, column, normal, highlight_fg, highlight_bg):
        self.image_set = image_set
        self.row, self.column = row, column
        self.normal = normal
        self.highlight = (highlight_fg, highlight_bg)

    @property
    def x(self):
        """The first label's column on a canvas (0-based)."""
        return self.column - 1

    def y(self, top_row=1):
        """The first label's row on a canvas whose row 0 is screen row top_row."""
        return self.row - top_row

    def describe(self):
        return "The seven labels sit at rows %d-%d, column %d (%d on 0)." % (
            self.row, self.row + len(MENU_LABELS) - 1, self.column, self.normal)


def read_places(path=PLACES):
    """Every image set's Place from the program's table, by image set."""
    places = []
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            m = re.match(r"\s*PRISM_MENU_PLACE\(([^)]*)\)", line)
            if not m:
                continue
            values = [int(v) for v in m.group(1).split(",")]
            if len(values) != 6 or values[0] != len(places):
                raise ValueError("%s:%d: want image set %d's place as six numbers" %
                                 (path, number, len(places)))
            places.append(Place(*values))
    return places


def place(image_set):
    return read_places()[image_set]


def labels(cv, where, top_row=1):
    """The seven labels at their place, in its normal colour on black."""
    for i, label in enumerate(MENU_LABELS):
        cv.text(where.x, where.y(top_row) + i, label, where.normal, 0)


def menu_frame(cv, x0, top, x1, bottom, glyphs, colour):
    """A black box with its frame; glyphs: corners (top-left, top-right,
    bottom-left, bottom-right), then the horizontal and the vertical line."""
    tl, tr, bl, br, horizontal, vertical = glyphs
    cv.fill(x0, top, x1 + 1, bottom + 1, " ", 7, 0)
    for x in range(x0 + 1, x1):
        cv.set(x, top, horizontal, colour, 0)
        cv.set(x, bottom, horizontal, colour, 0)
    for y in range(top + 1, bottom):
        cv.set(x0, y, vertical, colour, 0)
        cv.set(x1, y, vertical, colour, 0)
    for x, y, ch in ((x0, top, tl), (x1, top, tr), (x0, bottom, bl), (x1, bottom, br)):
        cv.set(x, y, ch, colour, 0)


def written_frame(cv, x0, top, x1, bottom, top_edge, side, bottom_edge, colour):
    """A black box whose top and bottom edges are written out whole (the
    artist's own corners and words in them) and whose sides are one glyph."""
    cv.fill(x0, top, x1 + 1, bottom + 1, " ", 7, 0)
    cv.text(x0, top, top_edge, colour, 0)
    for y in range(top + 1, bottom):
        cv.set(x0, y, side, colour, 0)
        cv.set(x1, y, side, colour, 0)
    cv.text(x0, bottom, bottom_edge, colour, 0)


def corner(cv, row, column, rows, columns):
    """Cells rows x columns of cv from (row, column), 1-based, as a canvas."""
    part = Canvas(rows)
    for y in range(rows):
        for x in range(columns):
            ch, fg, bg, bl = cv.get(column - 1 + x, row - 1 + y)
            part.set(x, y, ch, fg, bg, bl)
    return part


def greetings_corner(cv, where, row, column, rows, columns):
    """The corner of a main screen (top-left cell row, column, 1-based)
    with the hidden entry lit above the labels, as the program overlays it."""
    part = corner(cv, row, column, rows, columns)
    part.text(where.column - column, where.row - 1 - row, ENTRY, *where.highlight)
    return part


def describe_corner(screen, where):
    """The comment of a greetings corner cut from the named main screen."""
    fg, bg = where.highlight
    return ('%s: the menu corner of %s with the extra entry\n'
            '"Greetings!!" lit at row %d (%d on %d); items rows %d-%d normal (%d on 0).' %
            (screen.replace("MainScreen", "GreetzMenu"), screen, where.row - 1, fg, bg,
             where.row, where.row + len(MENU_LABELS) - 1, where.normal))
