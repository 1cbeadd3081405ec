// A terminal emulator (libvterm) to run the terminal backend's output
// through, and a way to compare what it shows with the model. libvterm
// ignores OSC 4, so the palette entries it is told are kept here.
#pragma once

#include <vterm.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>

#include "console/cp437.hpp"
#include "console/platform.hpp"
#include "console/terminal/terminal_colour.hpp"
#include "console/terminal/terminal_glyphs.hpp"
#include "console/terminal/terminal_output.hpp"

namespace prism::testing {

class Emulator {
public:
    // `raw_cp437`: the bytes are CP437 and shown as such (as a BBS terminal
    // would); they are turned into UTF-8 on the way in.
    Emulator(terminal::TerminalSize size, bool raw_cp437) : size_(size), raw_cp437_(raw_cp437) {
        vt_ = vterm_new(size.rows, size.columns);
        vterm_set_utf8(vt_, 1);
        screen_ = vterm_obtain_screen(vt_);
        callbacks_.damage = &Emulator::on_damage;
        callbacks_.settermprop = &Emulator::on_property;
        callbacks_.bell = &Emulator::on_bell;
        vterm_screen_set_callbacks(screen_, &callbacks_, this);
        fallbacks_.osc = &Emulator::on_osc;
        vterm_screen_set_unrecognised_fallbacks(screen_, &fallbacks_, this);
        vterm_screen_enable_altscreen(screen_, 1);
        vterm_screen_reset(screen_, 1);
        // A start palette unlike anything the DAC gives, so an entry that is
        // never programmed shows.
        for (int i = 0; i < 16; ++i) palette[static_cast<std::size_t>(i)] = {static_cast<std::uint8_t>(1 + i), 7, 7};
    }
    ~Emulator() { vterm_free(vt_); }

    // Shows colours as an ANSI-BBS terminal in iCE mode does: bold is a
    // bright foreground, blink a bright background.
    void show_bbs_colours() {
        bbs_colours = true;
        vterm_state_set_bold_highbright(vterm_obtain_state(vt_), 1);
    }
    Emulator(const Emulator&) = delete;
    Emulator& operator=(const Emulator&) = delete;

    void feed(std::string_view bytes) {
        std::string input;
        if (raw_cp437_) {
            for (char c : bytes) {
                const auto byte = static_cast<std::uint8_t>(c);
                if (byte < 0x80)
                    input += c;
                else
                    append_utf8(input, cp437_to_unicode[byte]);
            }
            bytes = input;
        }
        vterm_input_write(vt_, bytes.data(), bytes.size());
        vterm_screen_flush_damage(screen_);
    }

    VTermScreenCell cell(int row, int column) const {
        VTermScreenCell c{};
        vterm_screen_get_cell(screen_, {row, column}, &c);
        return c;
    }
    VTermPos cursor() const {
        VTermPos pos{};
        vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
        return pos;
    }
    terminal::TerminalSize size() const { return size_; }
    void resize(terminal::TerminalSize size) {
        size_ = size;
        vterm_set_size(vt_, size.rows, size.columns);
    }
    // The text of one row, blanks as spaces.
    std::string row_text(int row) const {
        std::string text;
        for (int column = 0; column < size_.columns; ++column) {
            const auto glyph = cell(row, column).chars[0];
            append_utf8(text, glyph == 0 ? U' ' : static_cast<char32_t>(glyph));
        }
        return text;
    }

    std::array<terminal::Rgb, 16> palette{};
    bool bbs_colours = false;
    int palette_writes = 0;
    bool cursor_visible = true;
    bool alternate_screen = false;
    int bells = 0;
    std::set<int> damaged_rows;  // since the last clear()

private:
    static int on_damage(VTermRect rect, void* user) {
        auto* self = static_cast<Emulator*>(user);
        for (int row = rect.start_row; row < rect.end_row; ++row) self->damaged_rows.insert(row);
        return 1;
    }
    static int on_property(VTermProp property, VTermValue* value, void* user) {
        auto* self = static_cast<Emulator*>(user);
        if (property == VTERM_PROP_CURSORVISIBLE) self->cursor_visible = value->boolean;
        if (property == VTERM_PROP_ALTSCREEN) self->alternate_screen = value->boolean;
        return 1;
    }
    static int on_bell(void* user) {
        ++static_cast<Emulator*>(user)->bells;
        return 1;
    }
    // "4;<entry>;rgb:RR/GG/BB" (two or four hex digits), possibly several pairs.
    static int on_osc(const char* command, size_t length, void* user) {
        auto* self = static_cast<Emulator*>(user);
        std::string_view text(command, length);
        if (!text.starts_with("4;")) return 0;
        text.remove_prefix(2);
        while (!text.empty()) {
            const auto semicolon = text.find(';');
            if (semicolon == std::string_view::npos) break;
            const int entry = std::stoi(std::string(text.substr(0, semicolon)));
            text.remove_prefix(semicolon + 1);
            const auto end = std::min(text.find(';'), text.size());
            const auto colour = text.substr(0, end);
            text.remove_prefix(std::min(end + 1, text.size()));
            if (!colour.starts_with("rgb:") || entry < 0 || entry > 15) continue;
            auto component = [&](std::size_t index) {
                std::string_view rest = colour.substr(4);
                for (std::size_t i = 0; i < index; ++i) rest.remove_prefix(rest.find('/') + 1);
                const auto digits = rest.substr(0, rest.find('/'));
                const unsigned long value = std::stoul(std::string(digits), nullptr, 16);
                const unsigned long maximum = (1ul << (4 * digits.size())) - 1;
                return static_cast<std::uint8_t>(value * 255 / maximum);
            };
            self->palette[static_cast<std::size_t>(entry)] = {component(0), component(1), component(2)};
            ++self->palette_writes;
        }
        return 1;
    }

    terminal::TerminalSize size_;
    bool raw_cp437_;
    VTerm* vt_;
    VTermScreen* screen_;
    VTermScreenCallbacks callbacks_{};
    VTermParserCallbacks fallbacks_{};
};

// How one cell looks, in terms that can be compared across the colour modes:
// a blank cell shows only its background.
struct CellLook {
    bool blank = true;
    char32_t glyph = U' ';
    std::uint32_t foreground = 0, background = 0;
    friend bool operator==(const CellLook&, const CellLook&) = default;
};

inline constexpr std::uint32_t wrong_colour = 0xFFFFFFFEu;  // a default or mistyped colour

inline std::uint32_t packed(terminal::Rgb rgb) { return (std::uint32_t{rgb.red} << 16) | (std::uint32_t{rgb.green} << 8) | rgb.blue; }

// The colour as the mode is meant to give it, of the DAC as the mode shows
// it: RGB where the terminal follows the DAC (24-bit, palette), the index of
// the nearest colour it has where it does not.
inline std::uint32_t expected_colour(terminal::ColourMode mode, const DacTable& model_dac, int colour,
                                     int fade_levels = -1) {
    using terminal::ColourMode;
    const auto dac = terminal::presented_dac(model_dac, fade_levels < 0 ? terminal::fewest_fade_levels(mode) : fade_levels);
    switch (mode) {
    case ColourMode::truecolor:
    case ColourMode::palette: return packed(terminal::rgb_of_colour(dac, colour));
    case ColourMode::xterm256: return static_cast<std::uint32_t>(terminal::nearest_xterm256(terminal::rgb_of_colour(dac, colour)));
    case ColourMode::ansi16: return static_cast<std::uint32_t>(terminal::nearest_ansi16(terminal::rgb_of_colour(dac, colour)));
    }
    return wrong_colour;
}

inline std::uint32_t seen_colour(terminal::ColourMode mode, const Emulator& emulator, const VTermColor& colour) {
    using terminal::ColourMode;
    if (VTERM_COLOR_IS_DEFAULT_FG(&colour) || VTERM_COLOR_IS_DEFAULT_BG(&colour)) return wrong_colour;
    if (mode == ColourMode::truecolor) {
        if (!VTERM_COLOR_IS_RGB(&colour)) return wrong_colour;
        return packed({colour.rgb.red, colour.rgb.green, colour.rgb.blue});
    }
    if (!VTERM_COLOR_IS_INDEXED(&colour)) return wrong_colour;
    if (mode == ColourMode::palette)
        return colour.indexed.idx < 16 ? packed(emulator.palette[colour.indexed.idx]) : wrong_colour;
    if (mode == ColourMode::ansi16 && colour.indexed.idx >= 16) return wrong_colour;
    return colour.indexed.idx;
}

inline CellLook expected_look(terminal::ColourMode mode, terminal::GlyphEncoding encoding, const Model& model, int row,
                              int column, bool blink_visible, int fade_levels = -1) {
    const auto offset = cell_offset(row, column);
    const std::uint8_t character = model.cells[offset], attribute = model.cells[offset + 1];
    CellLook look;
    // With iCE colours bit 7 brightens the background and never blinks.
    const bool high_bit = (attribute & 0x80) != 0;
    look.background =
        expected_colour(mode, model.dac, ((attribute >> 4) & 7) | (high_bit && model.ice_colours ? 8 : 0), fade_levels);
    const auto foreground = expected_colour(mode, model.dac, attribute & 15, fade_levels);
    const bool hidden = high_bit && !model.ice_colours && !blink_visible;
    if (terminal::is_blank_glyph(character) || hidden || foreground == look.background) return look;
    look.blank = false;
    look.foreground = foreground;
    look.glyph = cp437_to_unicode[encoding == terminal::GlyphEncoding::utf8 ? character : terminal::raw_glyph_byte(encoding, character)];
    return look;
}

inline CellLook seen_look(terminal::ColourMode mode, const Emulator& emulator, int row, int column) {
    const auto cell = emulator.cell(row, column);
    CellLook look;
    look.background = seen_colour(mode, emulator, cell.bg);
    if (emulator.bbs_colours && cell.attrs.blink && look.background < 8) look.background += 8;
    const auto foreground = seen_colour(mode, emulator, cell.fg);
    const char32_t glyph = cell.chars[0];
    if (glyph == 0 || glyph == U' ' || foreground == look.background) return look;
    look.blank = false;
    look.foreground = foreground;
    look.glyph = glyph;
    return look;
}

inline std::ostream& operator<<(std::ostream& out, const CellLook& look) {
    if (look.blank) return out << "blank on " << std::hex << look.background << std::dec;
    return out << "U+" << std::hex << static_cast<std::uint32_t>(look.glyph) << " in " << look.foreground << " on "
               << look.background << std::dec;
}

// Every cell of the emulator against the model centred in it, margins black,
// a fade shown at `fade_levels` levels (-1: the fewest the mode shows).
// Returns a description of the first difference, or "" when they agree.
inline std::string first_difference(terminal::ColourMode mode, terminal::GlyphEncoding encoding, const Emulator& emulator,
                                    const Model& model, bool blink_visible, int fade_levels = -1) {
    const auto size = emulator.size();
    const int top = (size.rows - screen_rows) / 2, left = (size.columns - screen_columns) / 2;
    CellLook margin;
    margin.background = expected_colour(mode, model.dac, 0, fade_levels);
    for (int row = 0; row < size.rows; ++row)
        for (int column = 0; column < size.columns; ++column) {
            const bool inside = row >= top && row < top + screen_rows && column >= left && column < left + screen_columns;
            const auto expected =
                inside ? expected_look(mode, encoding, model, row - top, column - left, blink_visible, fade_levels) : margin;
            const auto seen = seen_look(mode, emulator, row, column);
            if (expected != seen) {
                std::ostringstream out;
                out << "terminal cell (" << row << ", " << column << ") shows " << seen << ", expected " << expected;
                return out.str();
            }
        }
    return {};
}

// The SGR parameters in `bytes` that an ANSI-BBS terminal does not know
// (it knows 0, 1, 5, 30-37 and 40-47), as text; "" when there are none.
inline std::string unknown_to_bbs(std::string_view bytes) {
    std::string unknown;
    for (auto start = bytes.find("\x1b["); start != std::string_view::npos; start = bytes.find("\x1b[", start + 1)) {
        auto end = start + 2;
        while (end < bytes.size() && ((bytes[end] >= '0' && bytes[end] <= '9') || bytes[end] == ';')) ++end;
        if (end >= bytes.size() || bytes[end] != 'm') continue;
        std::string_view parameters = bytes.substr(start + 2, end - start - 2);
        for (;;) {  // an empty parameter is 0
            const auto semicolon = parameters.find(';');
            const auto part = parameters.substr(0, semicolon);
            const int code = part.empty() ? 0 : std::stoi(std::string(part));
            if (!(code == 0 || code == 1 || code == 5 || (code >= 30 && code <= 37) || (code >= 40 && code <= 47)))
                unknown += std::string(part) + " ";
            if (semicolon == std::string_view::npos) break;
            parameters.remove_prefix(semicolon + 1);
        }
    }
    return unknown;
}

}  // namespace prism::testing
