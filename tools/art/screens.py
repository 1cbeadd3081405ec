#!/usr/bin/env python3
"""Main screens drawn by program, and the greetings corners cut from them.

    python3 tools/art/screens.py            # rebuild every drawn main screen
    python3 tools/art/screens.py 3          # rebuild MainScreen3 only

Each look with a drawn main screen has a module beside this one
(mainscreen3.py ...) with ROWS, COMMENT, build() returning a Canvas, and
GREETZ: where its greetings corner sits and where the extra entry is lit.
The corner is cut from the same canvas, so it always matches the screen.
A look without GREETZ (look 2) shows its extra entry in a box of its own,
art/GreetzMenu2.scr, drawn by hand.
A screen is written as 79 columns from row 1 (the program's area for a
main screen); every cell of it is written, so nothing an overlay drew can
stay behind when the screen is drawn again.
"""

import argparse
import importlib
import os
import sys

from compose import ROOT, HERE, W, Canvas, write_scr

ART = os.path.join(ROOT, "art")
WIDTH = 79
ENTRY = " Greetings!!  "


def write_screen(cv, path, name, comment, at=(1, 1), width=WIDTH):
    """Write a canvas as a screen placed at `at`, `width` columns wide."""
    write_scr(cv, path, name, comment, keep_space_colours=True)
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    out, section = [], None
    for line in lines:
        if line in ("legend", "glyphs", "colours"):
            if line == "legend":
                out.append("at %d %d" % at)
            section = line
            out.append(line)
            continue
        if section in ("glyphs", "colours"):
            line = line[:width].rstrip(" ") if section == "glyphs" else line[:width]
        out.append(line)
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(out))


# The main menu's seven labels, as the program prints them over every look.
MENU_LABELS = [" Introduction ", " Articles Etc ", "  Literature  ", " ANSi Artwork ",
               "  Art Review  ", " Applications ", "  Exit Prism  "]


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


def corner(cv, row, column, rows, columns):
    """Cells rows x columns of cv from (row, column), 1-based, as a canvas."""
    part = Canvas(rows)
    for y in range(rows):
        for x in range(columns):
            ch, fg, bg, bl = cv.get(column - 1 + x, row - 1 + y)
            part.set(x, y, ch, fg, bg, bl)
    return part


def build(which):
    sys.path.insert(0, HERE)
    for key in which:
        mod = importlib.import_module("mainscreen" + key)
        cv = mod.build()
        if cv.h != mod.ROWS:
            raise SystemExit("mainscreen%s: %d rows, wanted %d" % (key, cv.h, mod.ROWS))
        name = "MainScreen" + key
        write_screen(cv, os.path.join(ART, name + ".scr"), name, mod.COMMENT)
        g = getattr(mod, "GREETZ", None)
        if g is None:
            # its greetings entry has a box of its own, not a corner
            print("wrote art/%s.scr" % name)
            continue
        part = corner(cv, g["row"], g["column"], g["rows"], g["columns"])
        y, x = g["entry_row"] - g["row"], g["entry_column"] - g["column"]
        part.text(x, y, ENTRY, *g["highlight"])
        gname = "GreetzMenu" + key
        part.h = g["rows"]
        # the corner is narrower than a screen: write only its own columns
        write_screen(part, os.path.join(ART, gname + ".scr"), gname, g["comment"],
                     at=(g["row"], g["column"]), width=g["columns"])
        print("wrote art/%s.scr and art/%s.scr" % (name, gname))


def drawn_screens():
    """The looks whose main screen has a module beside this one."""
    return sorted(name[len("mainscreen"):-len(".py")] for name in os.listdir(HERE)
                  if name.startswith("mainscreen") and name.endswith(".py"))


def screen_key(arg):
    """A main screen named on the command line, by its number."""
    if arg not in drawn_screens():
        raise argparse.ArgumentTypeError(
            "no drawn main screen %r: give one of %s" % (arg, ", ".join(drawn_screens())))
    return arg


def main(argv=None):
    parser = argparse.ArgumentParser(
        description="Rebuild the drawn main screens (art/MainScreenN.scr) and "
                    "the greetings corners cut from them (art/GreetzMenuN.scr).")
    parser.add_argument("screens", nargs="*", type=screen_key, metavar="N",
                        help="a main screen's number, one of %s (default: all of them)"
                             % ", ".join(drawn_screens()))
    args = parser.parse_args(argv)
    build(args.screens or drawn_screens())


if __name__ == "__main__":
    main()
