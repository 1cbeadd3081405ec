"""The facts of a text-mode cell the pictures share: the screen's width,
the sixteen colours (backgrounds 0..7 only), the block and shade glyphs."""

W = 80

BLACK, BLUE, GREEN, CYAN, RED, MAGENTA, BROWN, GREY = range(8)
DGREY, LBLUE, LGREEN, LCYAN, LRED, LMAGENTA, YELLOW, WHITE = range(8, 16)

SHADES = " ░▒▓█"
FULL, TOP, BOT, LEFT, RIGHT = "█", "▀", "▄", "▌", "▐"
NBSP = "\u00a0"


def dark(c):
    """The background-capable colour nearest to c."""
    return c - 8 if c >= 8 else c
