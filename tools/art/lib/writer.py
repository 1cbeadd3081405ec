"""Writing a canvas as a screen text file (.scr, see docs/screen-format.md)."""

from lib.cells import FULL, NBSP, W

# ---------------------------------------------------------------- code page
LOW = "\u0000☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼"
CP437 = LOW + "".join(chr(c) for c in range(32, 127)) + "⌂" + \
    bytes(range(128, 256)).decode("cp437")
CP437_SET = set(CP437[1:])


KEY_ORDER = "0123456789ABCDEF" + "ghijklmnopqrstuvwxyz" + \
    "GHIJKLMNOPQRSTUVWXYZ" + "abcdef" + "!$%&'()*+,-./:;<=>?@[\\]^_`{|}~\""


def _norm(ch, fg, bg, bl, keep_space_colours=False):
    if ch in (" ", NBSP) and not keep_space_colours:
        return (bg, bg, False)
    if ch == FULL:
        return (fg, 0, bl)
    return (fg, bg, bl)


def write_scr(cv, path, name=None, comment=None, keep_space_colours=False,
              at=None, width=W):
    """Write cv as a .scr file.  Blank cells are written in their background
    colour alone, unless keep_space_colours: screens the program prints over
    keep a label's colours in its blank cells.  at (row, column, 1-based)
    places the picture on the screen, and only its first width columns are
    written; the legend's keys are chosen over the whole canvas."""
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
    if at:
        out.append("at %d %d" % at)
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
        out.append("".join(c for c, a in row[:width]).rstrip(" "))
    out.append("colours")
    for row in rows:
        out.append("".join(keys[a] for c, a in row[:width]))
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(out) + "\n")

