// The seam between the magazine and the machine it runs on. The console owns
// the model (cells, palette, cursor); a platform only presents it, delivers
// DOS key codes, keeps time and makes the beep.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace prism {

inline constexpr int screen_rows = 25;
inline constexpr int screen_columns = 80;
inline constexpr int row_bytes = 160;
inline constexpr int screen_bytes = 4000;

// 25 rows x 80 cells of (character, attribute), row-major, 160 bytes a row.
using ScreenBuffer = std::array<std::uint8_t, screen_bytes>;

// One VGA DAC entry: red, green and blue, six bits each (0..63).
struct DacEntry {
    std::uint8_t red = 0, green = 0, blue = 0;
    friend bool operator==(const DacEntry&, const DacEntry&) = default;
};

// Text mode reaches the first 64 DAC entries through the attribute
// controller's standard mapping (colour 6 is entry 20, colours 8-15 are
// entries 56-63).
using DacTable = std::array<DacEntry, 64>;

inline constexpr std::array<int, 16> dac_entry_of_colour = {0,  1,  2,  3,  4,  5,  20, 7,
                                                            56, 57, 58, 59, 60, 61, 62, 63};

// Everything that is visible: the platform shows exactly this and nothing else.
struct Model {
    ScreenBuffer cells{};
    DacTable dac{};
    int cursor_row = 1;
    int cursor_column = 1;
    bool cursor_visible = true;
};

using Clock = std::chrono::steady_clock;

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

    // A tone of `frequency` Hz for `ticks` clock ticks (18.2 a second).
    virtual void beep(double frequency, double ticks) = 0;

    // The text mode in use (3: 80x25 colour, 7: monochrome); anything else is
    // a mode the screen images cannot be drawn in.
    virtual int video_mode() { return 3; }

    // Teletype output to standard output, outside the text screen.
    virtual void write_stdout(std::string_view text) = 0;

    // An output file has been written and closed (`path` as it was opened).
    // Where the file system is out of the user's reach, the platform hands
    // the file over.
    virtual void output_closed(const std::string& /*path*/) {}
};

}  // namespace prism
