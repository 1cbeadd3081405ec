// The diff writer. Everything it writes is relative to its copy of the
// terminal's cells, pen and cursor, so an unchanged frame costs nothing.
#include "console/terminal/terminal_output.hpp"

#include <algorithm>
#include <string_view>

namespace prism::terminal {

namespace {
constexpr std::string_view clear_display = "\x1b[2J";
constexpr std::string_view plain_pen = "\x1b[0m";
constexpr std::string_view show_cursor = "\x1b[?25h";
constexpr std::string_view hide_cursor = "\x1b[?25l";
constexpr std::string_view reset_scroll_region = "\x1b[r";
constexpr std::string_view reverse_index = "\x1bM";
constexpr int palette_size = 16;
// Fewer changed cells than this are cheaper to draw than an erase of the screen.
constexpr long clear_threshold = 4;

// Two digits whatever the value, the high half first: 0x0a gives "0a", 0xff gives "ff".
void append_hex_byte(std::string& out, std::uint8_t value) {
    constexpr std::string_view digits = "0123456789abcdef";
    out += digits[value >> 4];
    out += digits[value & 15];
}
}  // namespace

std::string too_small_message(TerminalSize size) {
    return "Prism needs a terminal of at least 80x25; this one is " + std::to_string(size.columns) + "x" +
           std::to_string(size.rows) + ". Please enlarge it.";
}

// Gives the parameters alone; the caller writes the "\x1b[" before and the 'm' after. The leading
// 0 clears an earlier bold or blink, so the result doesn't depend on the pen before it. Foreground
// 12 on background 1 gives "0;1;34;41", and 7 on 9 gives "0;5;37;41".
std::string bbs_pen(ColourCode foreground, ColourCode background) {
    std::string out = "0";
    if (foreground != any_colour && foreground >= 8) out += ";1";
    if (background >= 8) out += ";5";
    if (foreground != any_colour) out += ";" + std::to_string(30 + static_cast<int>(foreground & 7));
    out += ";" + std::to_string(40 + static_cast<int>(background & 7));
    return out;
}

// An empty optional equals no value, so each comparison with the pen, cursor, palette or iCE mode
// fails and the next present writes them again. The size and origin may stay: with showing_
// unknown, present goes through start_screen or show_message, which don't rely on the old ones.
void FrameWriter::invalidate() {
    showing_ = Showing::unknown;
    shown_valid_ = false;
    // The palette is forgotten here alone. A message or a change of size leaves it known, as
    // neither alters the terminal's colour entries.
    programmed_palette_.reset();
    pen_foreground_.reset();
    pen_background_.reset();
    cursor_.reset();
    cursor_shown_.reset();
    ice_shown_.reset();
}

// Cells count from 0 within the screen, terminal positions from 1 within the terminal. With origin
// row 3 and column 10, cell (0, 0) is at row 4, column 11.
CursorPosition FrameWriter::cell_position(int row, int column) const {
    return {origin_row_ + row + 1, origin_column_ + column + 1};
}

// The text names the size, so a message already on show is good for that very size and is written
// again for another one.
void FrameWriter::show_message(TerminalSize size, std::string& out) {
    if (showing_ == Showing::message && size_ == size) return;
    // The terminal's own colours, whatever the palette is doing: it has to be readable.
    out += plain_pen;
    out += clear_display;
    out += hide_cursor;
    // Word-wrapped to the width there is.
    const auto text = too_small_message(size);
    // At least one column, so that every row takes at least one character and the loop moves on
    // through the text.
    const auto width = static_cast<std::size_t>(std::max(size.columns, 1));
    std::size_t start = 0;
    for (int row = 1; row <= size.rows && start < text.size(); ++row) {
        auto end = std::min(text.size(), start + width);
        if (end < text.size()) {
            // The search includes the character just past the row, so a word that ends exactly at
            // the edge stays whole: width 11 gives "Prism needs", width 10 breaks at the space
            // before it and gives "Prism". With no space after the row's start, the word is cut at
            // the width.
            const auto space = text.rfind(' ', end);
            if (space != std::string::npos && space > start) end = space;
        }
        out += cursor_move(std::nullopt, {row, 1}, size.rows);
        out.append(text, start, end - start);
        start = end;
        while (start < text.size() && text[start] == ' ') ++start;
    }
    showing_ = Showing::message;
    size_ = size;
    shown_valid_ = false;
    // The plain pen left the terminal's own colours, which have no code here, so both pen colours
    // count as unknown and the next pen is written in full.
    pen_foreground_.reset();
    pen_background_.reset();
    cursor_.reset();
    cursor_shown_ = false;
}

// Needs codes_ filled for the current palette and a size no smaller than the screen, both of which
// present sees to before the call.
void FrameWriter::start_screen(TerminalSize size, int columns, std::string& out) {
    size_ = size;
    columns_ = columns;
    // An odd row or column left over goes below or to the right: 80x25 in a 91x30 terminal has 2
    // rows above and 3 below, 5 columns left and 6 right.
    origin_row_ = (size.rows - screen_rows) / 2;
    origin_column_ = (size.columns - columns) / 2;
    // Terminals erase in the current background, so this leaves the margins
    // and every cell black: only the screen's other cells are drawn after it.
    const Look black{' ', any_colour, codes_[0]};
    // The pen has to come before the erase, which fills with whatever background is set at that
    // moment.
    set_pen(black, out);
    out += clear_display;
    // The copy is set to what the erase left, so paint_cells passes over the cells that are to be
    // black.
    shown_.assign(static_cast<std::size_t>(screen_rows * columns), black);
    showing_ = Showing::screen;
    shown_valid_ = true;
}

// Compares entry by entry with what was last programmed, so a change of one colour costs one
// sequence; with nothing known all 16 are written. Entry 1 as red 0xaa, green 0, blue 0 goes out
// as "4;1;rgb:aa/00/00" between ESC ] and BEL.
void FrameWriter::update_palette(const DacTable& dac, std::string& out) {
    std::array<Rgb, palette_size> wanted{};
    // ansi_of_vga is its own inverse: it also says which VGA colour an ANSI entry shows.
    for (int entry = 0; entry < palette_size; ++entry) wanted[static_cast<std::size_t>(entry)] = rgb_of_colour(dac, ansi_index_of_colour(entry));
    for (int entry = 0; entry < palette_size; ++entry) {
        const auto rgb = wanted[static_cast<std::size_t>(entry)];
        if (programmed_palette_ && (*programmed_palette_)[static_cast<std::size_t>(entry)] == rgb) continue;
        out += "\x1b]4;";
        out += std::to_string(entry);
        out += ";rgb:";
        append_hex_byte(out, rgb.red);
        out += '/';
        append_hex_byte(out, rgb.green);
        out += '/';
        append_hex_byte(out, rgb.blue);
        out += '\a';
    }
    programmed_palette_ = wanted;
}

// A look with any_colour is a space, which shows no foreground, so the background alone decides.
bool FrameWriter::pen_draws(const Look& look) const {
    return pen_background_ == look.background && (look.foreground == any_colour || pen_foreground_ == look.foreground);
}

// Writes just the half of the pen that differs, or nothing. A blank look leaves the foreground
// alone, in the terminal and in pen_foreground_, so text in the old colour after a run of blanks
// needs no new foreground.
void FrameWriter::set_pen(const Look& look, std::string& out) {
    if (style_ == SgrStyle::ansi_bbs) {
        set_bbs_pen(look, out);
        return;
    }
    const bool foreground = look.foreground != any_colour && pen_foreground_ != look.foreground;
    const bool background = pen_background_ != look.background;
    if (!foreground && !background) return;
    out += "\x1b[";
    if (foreground) append_sgr_colour(out, mode_, look.foreground, true);
    if (foreground && background) out += ';';
    if (background) append_sgr_colour(out, mode_, look.background, false);
    out += 'm';
    if (foreground) pen_foreground_ = look.foreground;
    pen_background_ = look.background;
}

// Bold and blink are switched off only by a reset, which takes the colours
// with it: a pen that loses one is written whole; one that only gains them
// or changes colour gets just that.
void FrameWriter::set_bbs_pen(const Look& look, std::string& out) {
    const bool foreground = look.foreground != any_colour && pen_foreground_ != look.foreground;
    const bool background = pen_background_ != look.background;
    if (!foreground && !background) return;
    const auto bright = [](const std::optional<ColourCode>& code) { return code && *code != any_colour && *code >= 8; };
    // A blank cell keeps the foreground the pen has, so a bright pen isn't reset just to draw a
    // space on the same background.
    const auto wanted_foreground = look.foreground != any_colour ? std::optional(look.foreground) : pen_foreground_;
    const bool bold_goes = bright(pen_foreground_) && !bright(wanted_foreground);
    const bool blink_goes = bright(pen_background_) && look.background < 8;
    out += "\x1b[";
    // An unknown pen may have bold or blink on, so it takes the reset too. From 12 on 1 to 4 on 1
    // bold has to go, and "0;34;41" is written.
    if (!pen_foreground_ || !pen_background_ || bold_goes || blink_goes) {
        // After a reset the foreground is the terminal's default: one is
        // always written.
        const ColourCode written_foreground = wanted_foreground && *wanted_foreground != any_colour ? *wanted_foreground : 7;
        out += bbs_pen(written_foreground, look.background);
        // What was really written is noted, even for a blank look: the reset took the old
        // foreground away, and the next cell is compared with this one.
        pen_foreground_ = written_foreground;
    } else {
        // Never ends up empty, which would read as a reset: the colours differ here either by a
        // gained bright bit or in their low three bits. From 4 to 12 on the same background just
        // "1" is written, as the low bits are equal.
        std::string parameters;
        const auto add = [&](int code) { parameters += (parameters.empty() ? "" : ";") + std::to_string(code); };
        if (foreground && look.foreground >= 8 && !bright(pen_foreground_)) add(1);
        if (background && look.background >= 8 && !bright(pen_background_)) add(5);
        if (foreground && (look.foreground & 7) != (*pen_foreground_ & 7)) add(30 + static_cast<int>(look.foreground & 7));
        if (background && (look.background & 7) != (*pen_background_ & 7)) add(40 + static_cast<int>(look.background & 7));
        out += parameters;
        if (foreground) pen_foreground_ = look.foreground;
    }
    out += 'm';
    pen_background_ = look.background;
}

// Goes through the cells in reading order, and after each one drawn brings the copy, pen and
// cursor up to date, since the next cell's move and colours are worked out from them.
void FrameWriter::paint_cells(const Frame& wanted, std::string& out) {
    for (int row = 0; row < screen_rows; ++row) {
        const auto* wanted_row = &wanted[static_cast<std::size_t>(row * columns_)];
        auto* shown_row = &shown_[static_cast<std::size_t>(row * columns_)];
        for (int column = 0; column < columns_; ++column) {
            const auto& look = wanted_row[column];
            if (shown_valid_ && shown_row[column] == look) continue;
            const auto target = cell_position(row, column);
            auto move = cursor_move(cursor_, target, size_.rows);
            // A short gap of unchanged cells in the pen's colours is cheaper
            // to draw again than to jump over.
            if (!move.empty() && cursor_ && cursor_->row == target.row && cursor_->column < target.column &&
                cursor_->column > origin_column_) {
                // The cells between cursor and target are already right on the terminal, so
                // drawing them from the wanted row changes nothing. The cursor being right of
                // origin_column_ keeps the first index from going negative: with origin 10 and the
                // cursor in column 15, the gap starts at cell 4.
                std::string gap;
                bool drawable = true;
                for (int skipped = cursor_->column - origin_column_ - 1; drawable && skipped < column; ++skipped) {
                    drawable = pen_draws(wanted_row[skipped]) && gap.size() < move.size();
                    gap += glyph_bytes(encoding_, wanted_row[skipped].glyph);
                }
                // The length is tested again because the loop checks it before adding a glyph, and
                // the last one may take several bytes.
                if (drawable && gap.size() <= move.size()) move = std::move(gap);
            }
            // This goes out before the pen changes: the gap's glyphs were matched against the old
            // pen and would show in the wrong colours after set_pen.
            out += move;
            set_pen(look, out);
            out += glyph_bytes(encoding_, look.glyph);
            shown_row[column] = look;
            // Past the last column terminals disagree on where the cursor is.
            if (target.column < size_.columns)
                cursor_ = CursorPosition{target.row, target.column + 1};
            else
                cursor_.reset();
        }
    }
    shown_valid_ = true;
}

// Comes after the painting, which leaves the cursor behind the last cell drawn. The model counts
// from 1 and is held within the screen: row 30 is taken as 25, which is cell row 24. An unknown
// visibility differs from both true and false, so it is written.
void FrameWriter::place_cursor(const Model& model, std::string& out) {
    if (model.cursor_visible) {
        const auto target = cell_position(std::clamp(model.cursor_row, 1, screen_rows) - 1,
                                          std::clamp(model.cursor_column, 1, columns_) - 1);
        out += cursor_move(cursor_, target, size_.rows);
        cursor_ = target;
        if (cursor_shown_ != true) out += show_cursor;
        cursor_shown_ = true;
    } else {
        if (cursor_shown_ != false) out += hide_cursor;
        cursor_shown_ = false;
    }
}

// Each cast keeps the low byte of the shifted value: for 0x123456 the green part is 0x1234 cut
// down to 0x34.
ColourCode FrameWriter::exact_code(std::uint32_t rgb) const {
    const Rgb colour{static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8), static_cast<std::uint8_t>(rgb)};
    return mode_ == ColourMode::truecolor ? truecolor_code(colour) : static_cast<ColourCode>(nearest_xterm256(colour));
}

// The order matters: the colour codes come first because start_screen erases in codes_[0], and the
// erase comes before the diff because it decides which cells still differ.
void FrameWriter::present(const Model& model, TerminalSize size, bool blink_visible, std::string& out) {
    if (!fits_screen(size)) {
        show_message(size, out);
        return;
    }
    const DacTable dac = presented_dac(model.dac, fade_levels_);
    for (int colour = 0; colour < palette_size; ++colour) codes_[static_cast<std::size_t>(colour)] = colour_code(mode_, dac, colour);
    // Art wider than 80 columns shows as wide as the terminal is.
    const int columns = std::clamp(model.columns, screen_columns, size.columns);
    if (showing_ != Showing::screen || size_ != size || columns_ != columns) start_screen(size, columns, out);
    if (mode_ == ColourMode::palette) update_palette(dac, out);
    if (style_ == SgrStyle::ansi_bbs && ice_shown_ != model.ice_colours) {
        out += model.ice_colours ? "\x1b[?33h" : "\x1b[?33l";
        ice_shown_ = model.ice_colours;
    }

    Frame wanted(static_cast<std::size_t>(screen_rows * columns));
    for (int cell = 0; cell < screen_rows * columns; ++cell) {
        const int row = cell / columns, column = cell % columns;
        const std::uint8_t* shown = cell_at(model, row, column);
        const std::uint8_t character = shown[0];
        const std::uint8_t attribute = shown[1];
        auto foreground = codes_[static_cast<std::size_t>(foreground_of(attribute))];
        auto background = codes_[static_cast<std::size_t>(shown_background_of(attribute, model.ice_colours))];
        // Exact colours where the terminal has more than sixteen.
        if (mode_ == ColourMode::truecolor || mode_ == ColourMode::xterm256) {
            if (const auto exact = exact_colour_of(model, row, column, true)) foreground = exact_code(*exact);
            if (const auto exact = exact_colour_of(model, row, column, false)) background = exact_code(*exact);
        }
        const bool hidden = glyph_blinks(attribute, model.ice_colours) && !blink_visible;
        auto& look = wanted[static_cast<std::size_t>(cell)];
        if (is_blank_glyph(character) || hidden || foreground == background)
            look = {' ', any_colour, background};
        else
            look = {character, foreground, background};
    }
    const Look black{' ', any_colour, codes_[0]};
    // Runs ahead of paint_cells, which finds nothing left to draw after an erase and otherwise
    // blanks the few cells that remain.
    if (std::all_of(wanted.begin(), wanted.end(), [&](const Look& look) { return look == black; })) clear_to_black(out);
    paint_cells(wanted, out);
    place_cursor(model, out);
}

// A screen gone all black (the end of a fade) is one erase, not a blank for
// every cell that showed something.
void FrameWriter::clear_to_black(std::string& out) {
    const Look black{' ', any_colour, codes_[0]};
    // Up to four cells that aren't black are left to paint_cells; a fifth, or a copy that isn't
    // valid, brings the erase.
    if (shown_valid_ && std::count_if(shown_.begin(), shown_.end(), [&](const Look& look) { return look != black; }) <= clear_threshold)
        return;
    set_pen(black, out);
    out += clear_display;
    std::fill(shown_.begin(), shown_.end(), black);
    shown_valid_ = true;
}

// Keeps the copy in step with the terminal, so the next present draws just what differs after the
// move, usually the freed row. All conditions are tested before the first byte is written.
bool FrameWriter::scroll(int top, int bottom, bool up, std::string& out) {
    if (showing_ != Showing::screen || !shown_valid_ || top < 1 || bottom > screen_rows || top >= bottom) return false;
    const int region_top = origin_row_ + top, region_bottom = origin_row_ + bottom;
    out += "\x1b[" + std::to_string(region_top) + ';' + std::to_string(region_bottom) + 'r';
    // DECSTBM homes the cursor. The freed row is erased in the pen's background.
    cursor_ = CursorPosition{1, 1};
    const Look freed{' ', any_colour, codes_[0]};
    // Set before the line feed or reverse index, because the freed row takes its background at the
    // moment of the scroll.
    set_pen(freed, out);
    if (up) {
        // A line feed scrolls the region when the cursor is on its bottom row, a reverse index
        // when it is on the top row; elsewhere they would just move the cursor.
        out += cursor_move(cursor_, {region_bottom, 1}, size_.rows);
        out += '\n';
    } else {
        out += cursor_move(cursor_, {region_top, 1}, size_.rows);
        out += reverse_index;
    }
    out += reset_scroll_region;
    // Taking the region away homes the cursor as well, so the position after the scroll no longer
    // holds.
    cursor_ = CursorPosition{1, 1};

    // The ranges overlap, so moving up copies from the front and moving down from the back. For
    // rows 2 to 5 of 80 columns, first is 80 and last is 400; up moves cells 160..399 to 80..319
    // and frees 320..399.
    const auto first = shown_.begin() + (top - 1) * columns_;
    const auto last = shown_.begin() + bottom * columns_;
    if (up)
        std::copy(first + columns_, last, first);
    else
        std::copy_backward(first, last - columns_, last);
    const auto freed_row = up ? last - columns_ : first;
    std::fill(freed_row, freed_row + columns_, freed);
    return true;
}

}  // namespace prism::terminal
