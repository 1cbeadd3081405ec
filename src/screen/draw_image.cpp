// draw_image: decodes a crunched screen image straight into the text screen.
// The stream is the old byte-code form (colour nibbles, line breaks, runs of
// spaces and of one character), read defensively: it never writes outside the
// 4000-byte screen and never reads past the stream's stated length.
#include <cstddef>
#include <cstdint>

#include "console/console.hpp"
#include "screen/image.hpp"

namespace prism {
namespace {

// The text modes an image can be drawn in.
constexpr int monochrome_mode = 7;
constexpr int colour_mode_grey = 2;
constexpr int colour_mode = 3;

// The codes below 0x20; everything from 0x20 up is a character to write.
constexpr std::uint8_t last_foreground_code = 0x0F;
constexpr std::uint8_t first_background_code = 0x10;
constexpr std::uint8_t last_background_code = 0x17;
constexpr std::uint8_t line_break_code = 0x18;
constexpr std::uint8_t space_run_code = 0x19;
constexpr std::uint8_t character_run_code = 0x1A;
constexpr std::uint8_t blink_toggle_code = 0x1B;
constexpr std::uint8_t first_character = 0x20;

constexpr std::uint8_t foreground_bits = 0x0F;
constexpr std::uint8_t background_bits = 0x70;
constexpr std::uint8_t blink_bit = 0x80;
constexpr std::uint8_t space = 0x20;

// The buffer the mode's text lives in. On the old machine that was B000:0 for
// mode 7 and B800:0 for the colour modes; both of our backends keep one
// screen, so either way it is the console's buffer.
std::uint8_t* text_buffer_for(int mode) {
    if (mode == monochrome_mode || mode == colour_mode_grey || mode == colour_mode) return screen_buffer().data();
    return nullptr;
}

// The cursor is kept wide so that no offset, however silly, can overflow it;
// a cell whose two bytes are not both inside the screen is dropped.
class CellWriter {
public:
    CellWriter(std::uint8_t* screen, std::int64_t offset) : screen_(screen), line_start_(offset), cursor_(offset) {}

    void write(std::uint8_t character, std::uint8_t attribute) {
        if (cursor_ >= 0 && cursor_ <= screen_bytes - 2) {
            screen_[cursor_] = character;
            screen_[cursor_ + 1] = attribute;
        }
        cursor_ += 2;
    }

    void write_run(std::uint8_t character, std::uint8_t attribute, int count) {
        // Only the part of the run that lands on the screen is written.
        std::int64_t at = cursor_;
        const std::int64_t end = cursor_ + 2 * static_cast<std::int64_t>(count);
        cursor_ = end;
        if (at < 0) at += ((1 - at) / 2) * 2;  // first cell at or after the screen's start
        for (; at < end && at <= screen_bytes - 2; at += 2) {
            screen_[at] = character;
            screen_[at + 1] = attribute;
        }
    }

    void line_break() {
        line_start_ += row_bytes;
        cursor_ = line_start_;
    }

    // Once a line starts past the screen, the rest of the stream cannot draw
    // anything (the cursor never moves back before its line's start).
    bool past_screen() const { return line_start_ > screen_bytes - 2; }

private:
    std::uint8_t* screen_;
    std::int64_t line_start_;
    std::int64_t cursor_;
};

}  // namespace

void draw_image(ScreenImage image, int offset) {
    std::uint8_t* screen = text_buffer_for(platform().video_mode());
    if (screen == nullptr) {
        platform().write_stdout("Unsupported Video Mode\r\n");
        return;
    }
    if (image.code == nullptr) return;

    const std::uint8_t* code = image.code;
    const std::size_t length = static_cast<std::size_t>(code[-2]) | (static_cast<std::size_t>(code[-1]) << 8);
    CellWriter cells(screen, offset);
    std::uint8_t attribute = 0;

    std::size_t at = 0;
    while (at < length && !cells.past_screen()) {
        const std::uint8_t c = code[at++];
        if (c >= first_character) {
            cells.write(c, attribute);
        } else if (c <= last_foreground_code) {
            attribute = static_cast<std::uint8_t>((attribute & ~foreground_bits) | c);
        } else if (c <= last_background_code) {
            attribute = static_cast<std::uint8_t>((attribute & ~background_bits) | ((c - first_background_code) << 4));
        } else if (c == line_break_code) {
            cells.line_break();
        } else if (c == space_run_code) {
            if (length - at < 1) return;  // the run's count was cut off
            cells.write_run(space, attribute, code[at] + 1);
            at += 1;
        } else if (c == character_run_code) {
            if (length - at < 2) return;  // the run's count or character was cut off
            cells.write_run(code[at + 1], attribute, code[at] + 1);
            at += 2;
        } else if (c == blink_toggle_code) {
            attribute ^= blink_bit;
        }
        // 0x1C-0x1F mean nothing and are skipped.
    }
}

}  // namespace prism
