// decode_image: decodes a crunched screen image into a text buffer. The
// stream is the old byte-code form (colour nibbles, line breaks, runs of
// spaces and of one character), read defensively: it never writes outside the
// 4000-byte screen and never reads past the stream's stated length.
#include <cstddef>
#include <cstdint>

#include "console/vga/image_stream.hpp"
#include "screen/image.hpp"

namespace prism {
namespace {

using namespace image_stream;

constexpr std::uint8_t space = 0x20;

// The cursor is kept wide so that no offset, however silly, can overflow it;
// a cell whose two bytes are not both inside the screen is dropped.
class CellWriter {
public:
    CellWriter(ScreenBuffer& screen, std::int64_t offset) : screen_(screen), line_start_(offset), cursor_(offset) {}

    void write(std::uint8_t character, std::uint8_t attribute) {
        if (cursor_ >= 0 && cursor_ <= screen_bytes - 2) {
            screen_[static_cast<std::size_t>(cursor_)] = character;
            screen_[static_cast<std::size_t>(cursor_ + 1)] = attribute;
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
            screen_[static_cast<std::size_t>(at)] = character;
            screen_[static_cast<std::size_t>(at + 1)] = attribute;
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
    ScreenBuffer& screen_;
    std::int64_t line_start_;
    std::int64_t cursor_;
};

}  // namespace

void decode_image(ScreenImage image, int offset, ScreenBuffer& screen) {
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
            attribute = static_cast<std::uint8_t>((attribute & ~background_bits) | ((c - first_background_code) << background_shift));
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
