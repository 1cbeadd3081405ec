// The seam between the magazine and the machine it runs on. The console owns
// the model (cells, palette, cursor); a platform only presents it, delivers
// DOS key codes, keeps time (the pace and the time of day) and makes the beep.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <memory>
#include <optional>
#include <vector>
#include <string>
#include <string_view>
#include <utility>

#include "console/hot_areas.hpp"
#include "console/vga/vga.hpp"

namespace prism {

// Everything that is visible: the platform shows exactly this and nothing else.
struct Model {
    ScreenBuffer cells{};
    DacTable dac{};
    int cursor_row = 1;
    int cursor_column = 1;
    bool cursor_visible = true;
    // iCE colours: attribute bit 7 is a bright background (colours 8-15)
    // and nothing blinks, as art drawn for that mode of the card expects.
    bool ice_colours = false;
    // The card's font, when an art file loaded its own; null: the standard
    // 8x16 font. A terminal has its own font and shows the standard glyphs.
    std::shared_ptr<const CardFont> font;
    // Exact colours for cells whose art has 24-bit colours (TundraDraw, the
    // ANSI extensions): empty, or two a cell, foreground then background, as
    // exact_colour_marker | 0xRRGGBB, or 0 for the attribute's own colour.
    // The attribute always holds the nearest text colours, for whatever
    // cannot show more.
    std::vector<std::uint32_t> exact_colours;

    // The art file viewer's screen, on a backend with room for more: a
    // screen `columns` wide (80 for all else), whose columns right of the
    // 80 in `cells` are in `wider_cells` (rows of columns - 80 cells, each
    // character then attribute). Exact colours are then two for each of
    // its rows x columns cells.
    int columns = screen_columns;
    std::vector<std::uint8_t> wider_cells;
    // The card's cell as the art asks: 9 pixels wide (the line-drawing
    // characters repeat their 8th column), and pixels taller than wide, as
    // a 4:3 monitor shows the card's 640 or 720 by 400.
    bool nine_pixel_cells = false;
    bool tall_pixels = false;
};

// The character and attribute of the cell at `row`, `column` (0-based) of
// the screen, on the model's whole width.
inline const std::uint8_t* cell_at(const Model& model, int row, int column) {
    if (column < screen_columns) return &model.cells[cell_offset(row, column)];
    const int wider = model.columns - screen_columns;
    return &model.wider_cells[static_cast<std::size_t>(cell_bytes * (row * wider + column - screen_columns))];
}
inline std::uint8_t* cell_at(Model& model, int row, int column) {
    return const_cast<std::uint8_t*>(cell_at(std::as_const(model), row, column));
}

inline constexpr std::uint32_t exact_colour_marker = 0x01000000;

// A cell's exact foreground or background (0xRRGGBB), when it has one.
inline std::optional<std::uint32_t> exact_colour_of(const Model& model, int row, int column, bool foreground) {
    if (model.exact_colours.empty()) return std::nullopt;
    const int cell = row * model.columns + column;
    const std::uint32_t value = model.exact_colours[static_cast<std::size_t>(2 * cell + (foreground ? 0 : 1))];
    if (!(value & exact_colour_marker)) return std::nullopt;
    return value & 0xFFFFFF;
}

// The foreground colour a cell shows: with a 512-glyph font attribute bit 3
// picks the glyph, not the brightness.
constexpr int shown_foreground_of(std::uint8_t attribute, const CardFont* font) {
    return font && font->glyphs == 512 ? attribute & 7 : foreground_of(attribute);
}

// Whether the picture changes with the blink clock.
inline bool model_blinks(const Model& model) {
    if (model.ice_colours) return false;
    if (has_blinking_cells(model.cells)) return true;
    for (std::size_t attribute = 1; attribute < model.wider_cells.size(); attribute += cell_bytes)
        if (model.wider_cells[attribute] & blink_bit) return true;
    return false;
}

// The colours a cell shows: the foreground, and the background 0-7, or 0-15
// with iCE colours.
constexpr int shown_background_of(std::uint8_t attribute, bool ice_colours) {
    return background_of(attribute) | (ice_colours && (attribute & blink_bit) ? 8 : 0);
}
// Whether a cell's glyph takes part in blinking.
constexpr bool glyph_blinks(std::uint8_t attribute, bool ice_colours) { return !ice_colours && (attribute & blink_bit); }

using Clock = std::chrono::steady_clock;

// How the program ends. end_program() unwinds with one (credits: the end
// credits are on the screen), and so do the platforms' own ends (the window
// closed, an interrupt), to run_program, which hands it to main (which
// restores the terminal) with the failure's text when the run failed.
struct ProgramEnd {
    ProgramEnd() = default;
    explicit ProgramEnd(int exit_status, bool with_credits = false, std::string failed = {})
        : status(exit_status), credits(with_credits), failure(std::move(failed)) {}

    int status = 0;
    bool credits = false;
    std::string failure;  // empty unless the run failed
};

class Platform {
public:
    virtual ~Platform() = default;

    // Show the model; a backend diffs against what it showed last.
    virtual void present(const Model& model) = 0;

    // The model's rows top..bottom (1-based, inclusive) just moved by one row:
    // up when `up`, else down. The backend may turn this into a hardware-style
    // scroll of what it last showed instead of repainting the rows.
    virtual void scroll_hint(int top, int bottom, bool up) = 0;

    // One DOS key: "" when none is waiting, one byte for a plain key, or a
    // zero byte and a scan code for an extended key. Never blocks.
    virtual std::string poll_key() = 0;

    // Block until poll_key() has something (or the platform has a reason to
    // give up, which it reports by throwing).
    virtual void wait_for_input() = 0;

    virtual Clock::time_point now() = 0;
    virtual void wait_until(Clock::time_point deadline) = 0;

    // The local time of day: how long since midnight. Unless a backend keeps
    // a clock of its own, the machine's wall clock.
    virtual Clock::duration time_of_day() {
        const auto now = std::chrono::system_clock::now();
        const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
        std::tm local{};
        localtime_r(&seconds, &local);
        const auto since_epoch = now.time_since_epoch();
        const auto fraction = since_epoch - std::chrono::floor<std::chrono::seconds>(since_epoch);
        return std::chrono::duration_cast<Clock::duration>(std::chrono::hours(local.tm_hour) +
                                                           std::chrono::minutes(local.tm_min) +
                                                           std::chrono::seconds(local.tm_sec) + fraction);
    }

    // A tone of `frequency` Hz for `ticks` clock ticks (18.2 a second).
    virtual void beep(double frequency, double ticks) = 0;

    // The text mode in use (3: 80x25 colour, 7: monochrome); anything else is
    // a mode the screen images cannot be drawn in.
    virtual int video_mode() { return 3; }

    // How many columns the art file viewer may show of art `art_columns`
    // wide: 80 (the magazine's screen) unless the backend has room for more.
    virtual int viewer_columns(int /*art_columns*/) { return screen_columns; }
    // Whether the backend draws the card's pixels in the shapes art may ask
    // for (Model::nine_pixel_cells, Model::tall_pixels).
    virtual bool card_cell_shapes() { return false; }

    // Teletype output to standard output, outside the text screen.
    virtual void write_stdout(std::string_view text) = 0;

    // An output file has been written and closed (`path` as it was opened).
    // Where the file system is out of the user's reach, the platform hands
    // the file over.
    virtual void output_closed(const std::string& /*path*/) {}

    // The program is about to read `length` bytes from `offset` (from 0) of
    // a file it opened as `path`. A platform that brings the file in itself,
    // over a slow line, waits here until those bytes are in and returns true:
    // that file grows as it arrives.
    virtual bool before_read(const std::string& /*path*/, long /*offset*/, std::size_t /*length*/) { return false; }

    // Where the screen that is about to wait for keys has its items; empty
    // once a key has been taken, until the next screen says. A backend with a
    // pointer turns gestures into keys by these (keys_for_pointer).
    virtual void offer_hot_areas(const HotAreas& /*areas*/) {}

    // Where the reader is now, as a link names it ("" before the main menu).
    virtual void place_changed(std::string_view /*place*/) {}
};

}  // namespace prism
