#!/usr/bin/env python3
"""Build Prism's drawn art from its scripts.

    python3 tools/art/build.py                 # rebuild every picture
    python3 tools/art/build.py intro piece03   # rebuild some of them
    python3 tools/art/build.py --check         # compare with the committed files

Each picture is a module in pictures/ with ROWS, COMMENT (and NAME for the
long art) and a build() that returns a Canvas; lib/ holds what they share
(cells, canvas, ramps, masks, block letters, paint, menus, the writer).
The long art (the intro scroller and the gallery pieces) goes to content/.
A screen (the main screens, the theme chooser) goes to art/ as 79 columns
from row 1, every cell written, so nothing an overlay drew can stay behind
when the screen is drawn again; a main screen with GREETZ also gives the greetings corner cut from the same
canvas, with the hidden entry lit where the program's menu puts it.

--check builds every picture (or the named ones) into a temporary folder
and compares each file with the committed one; it fails, naming the files,
when a script and its file disagree.  Only the standard library is used;
preview.py (needs PIL) draws a .scr as a PNG to look at.
"""

import argparse
import filecmp
import importlib
import os
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)

from lib import menus  # noqa: E402  (needs the path above)
from lib.writer import write_scr  # noqa: E402

SCREEN_WIDTH = 79

# Each picture's module and the file it makes, relative to the repository.
PICTURES = {"intro": "content/intro.scr"}
PICTURES.update(("piece%02d" % n, "content/gallery/piece%02d.scr" % n) for n in range(1, 11))
PICTURES.update(("mainscreen%d" % n, "art/MainScreen%d.scr" % n) for n in range(5))
PICTURES["themechooser"] = "art/ThemeChooser.scr"


def is_screen(name):
    """A screen of art/: drawn from row 1, 79 columns, every cell written."""
    return PICTURES[name].startswith("art/")


def build_one(name, root):
    """Build one picture under root; returns the files written, relative."""
    mod = importlib.import_module("pictures." + name)
    cv = mod.build()
    if cv.h != mod.ROWS:
        raise SystemExit("%s: %d rows, wanted %d" % (name, cv.h, mod.ROWS))
    rel = PICTURES[name]
    path = os.path.join(root, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    if not is_screen(name):
        write_scr(cv, path, getattr(mod, "NAME", None), getattr(mod, "COMMENT", None))
        return [rel]
    screen = os.path.splitext(os.path.basename(rel))[0]
    write_scr(cv, path, screen, mod.COMMENT, keep_space_colours=True, at=(1, 1),
              width=SCREEN_WIDTH)
    g = getattr(mod, "GREETZ", None)
    if g is None:
        # its greetings entry has a box of its own, drawn by hand
        return [rel]
    where = menus.place(mod.SET)
    row, column, rows, columns = g
    part = menus.greetings_corner(cv, where, row, column, rows, columns)
    corner = screen.replace("MainScreen", "GreetzMenu")
    corner_rel = os.path.join(os.path.dirname(rel), corner + ".scr")
    comment = menus.describe_corner(screen, where) + "\nCut from %s by tools/art/build.py." % screen
    # the corner is narrower than a screen: write only its own columns
    write_scr(part, os.path.join(root, corner_rel), corner, comment, keep_space_colours=True,
              at=(row, column), width=columns)
    return [rel, corner_rel]


def first_difference(built, committed):
    """Where two files first differ, as a few words."""
    if not os.path.exists(committed):
        return "there is no committed file"
    with open(built, encoding="utf-8") as f:
        ours = f.read().split("\n")
    with open(committed, encoding="utf-8", errors="replace") as f:
        theirs = f.read().split("\n")
    for number, (a, b) in enumerate(zip(ours, theirs), 1):
        if a != b:
            return "first at line %d" % number
    return "the committed file has %d lines, the script draws %d" % (len(theirs), len(ours))


def check(names):
    """Build into a temporary folder; the files that differ from the committed
    ones, each with where it first differs."""
    differ = []
    with tempfile.TemporaryDirectory(prefix="prism-art-") as tmp:
        for name in names:
            for rel in build_one(name, tmp):
                built, committed = os.path.join(tmp, rel), os.path.join(ROOT, rel)
                if not os.path.exists(committed) or not filecmp.cmp(built, committed, shallow=False):
                    differ.append((rel, first_difference(built, committed)))
    return differ


def picture_name(arg):
    if arg not in PICTURES:
        raise argparse.ArgumentTypeError(
            "no picture %r: give one of %s" % (arg, " ".join(PICTURES)))
    return arg


def main(argv=None):
    parser = argparse.ArgumentParser(
        description="Build the drawn art (content/intro.scr, content/gallery/pieceNN.scr, "
                    "art/MainScreenN.scr and the greetings corners cut from them) "
                    "from the scripts in tools/art/pictures.")
    parser.add_argument("names", nargs="*", type=picture_name, metavar="NAME",
                        help="a picture: %s (default: every picture)" % " ".join(PICTURES))
    parser.add_argument("--check", action="store_true",
                        help="build into a temporary folder and compare with the "
                             "committed files instead of writing them")
    args = parser.parse_args(argv)
    names = args.names or list(PICTURES)
    if args.check:
        differ = check(names)
        for rel, where in differ:
            print("%s is not what its script draws (%s)" % (rel, where))
        if differ:
            print("rebuild with: python3 tools/art/build.py")
            return 1
        print("%d pictures match their scripts" % len(names))
        return 0
    for name in names:
        print("wrote " + " and ".join(build_one(name, ROOT)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
