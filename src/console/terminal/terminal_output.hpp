// The diff writer: keeps a copy of what the terminal shows and appends the
// fewest bytes that make it show the model instead (changed cells only,
// changed colours only, shortest cursor moves, scroll regions for scrolls,
// an erase for a screen gone black, fades at as many levels as the
// link carries).
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "console/platform.hpp"
#include "console/terminal/cursor_motion.hpp"
#include "console/terminal/terminal_colour.hpp"
#include "console/terminal/terminal_glyphs.hpp"

namespace prism::terminal {

struct TerminalSize {
    int columns = screen_columns, rows = screen_rows;
    friend bool operator==(const TerminalSize&, const TerminalSize&) = default;
};

constexpr bool fits_screen(TerminalSize size) { return size.columns >= screen_columns && size.rows >= screen_rows; }

// What shows on the terminal when `size` is too small for the screen.
std::string too_small_message(TerminalSize size);

// How the 16 colours are written. Terminals of today take SGR 90-97 and
// 100-107 for the bright ones; an ANSI-BBS terminal (SyncTERM, NetRunner,
// ANSI.SYS) knows only 0, 1, 5, 30-37 and 40-47, and shows a bright
// foreground as bold and a bright background as blink in its iCE mode
// (CSI ? 33 h, which is sent as the model's iCE flag changes). In that style
// a pen is changed by adding bold or blink, or by a reset and everything
// again when one of them has to go.
enum class SgrStyle { standard, ansi_bbs };

class FrameWriter {
public:
    FrameWriter(ColourMode mode, GlyphEncoding encoding, SgrStyle style = SgrStyle::standard)
        : mode_(mode), encoding_(encoding), style_(style), fade_levels_(fewest_fade_levels(mode)) {}

    // Appends what takes the terminal from what it shows to `model`, with
    // blinking cells drawn (`blink_visible`) or hidden. Appends nothing when
    // the terminal already shows exactly that.
    void present(const Model& model, TerminalSize size, bool blink_visible, std::string& out);

    // Rows top..bottom of the screen (1-based) move one row up or down on the
    // terminal itself, the freed row becoming black. False, and nothing
    // written, when the screen is not on show.
    bool scroll(int top, int bottom, bool up, std::string& out);

    // How many of a fade's levels between black and full frames show (see
    // presented_dac); at first the fewest the mode shows.
    void set_fade_levels(int levels) { fade_levels_ = levels; }
    int fade_levels() const { return fade_levels_; }

    // Forget what the terminal shows: the next present starts afresh.
    void invalidate();

    ColourMode mode() const { return mode_; }
    GlyphEncoding encoding() const { return encoding_; }
    SgrStyle style() const { return style_; }

private:
    // A cell's exact colour (0xRRGGBB) as this mode writes it.
    ColourCode exact_code(std::uint32_t rgb) const;
    // How a cell looks: a blank cell (a space, or a glyph in its own
    // background colour) is drawn as a space and its foreground is any_colour.
    struct Look {
        std::uint8_t glyph = ' ';
        ColourCode foreground = any_colour, background = 0;
        friend bool operator==(const Look&, const Look&) = default;
    };
    using Frame = std::vector<Look>;  // screen_rows rows of columns_ looks
    enum class Showing { unknown, screen, message };

    void show_message(TerminalSize size, std::string& out);
    void start_screen(TerminalSize size, int columns, std::string& out);
    void clear_to_black(std::string& out);
    void update_palette(const DacTable& dac, std::string& out);
    void paint_cells(const Frame& wanted, std::string& out);
    void place_cursor(const Model& model, std::string& out);
    void set_pen(const Look& look, std::string& out);
    void set_bbs_pen(const Look& look, std::string& out);
    bool pen_draws(const Look& look) const;
    CursorPosition cell_position(int row, int column) const;

    ColourMode mode_;
    GlyphEncoding encoding_;
    SgrStyle style_;
    int fade_levels_;
    Showing showing_ = Showing::unknown;
    TerminalSize size_{};
    int columns_ = screen_columns;            // the screen's width: 80 but for wide art
    int origin_row_ = 0, origin_column_ = 0;  // cells above and left of the screen
    Frame shown_{};
    bool shown_valid_ = false;               // false: every cell is to be drawn
    std::array<ColourCode, 16> codes_{};     // colour codes of the last present
    std::optional<std::array<Rgb, 16>> programmed_palette_;  // palette mode: what OSC 4 last set
    std::optional<ColourCode> pen_foreground_, pen_background_;
    std::optional<CursorPosition> cursor_;
    std::optional<bool> cursor_shown_;
    std::optional<bool> ice_shown_;  // ansi_bbs: the terminal's iCE mode as last set
};

// The SGR parameters of an ANSI-BBS pen: a reset, bold for a bright
// foreground (8-15), blink for a bright background, then 30-37 and 40-47.
// The ANSI colour indices are 0..15; a foreground of any_colour is left out.
std::string bbs_pen(ColourCode foreground, ColourCode background);

}  // namespace prism::terminal
