// Texts into blocks, one line a record; every fault is reported with the
// line and column an editor shows for it.
#include "mkdat/text_block.hpp"

#include <algorithm>

#include "console/cp437.hpp"

namespace prism::mkdat {

namespace {

// Turns UTF-8 text into a block of fixed-width code page 437 records. The text is split into
// lines, and each line is decoded, converted character by character, stripped of trailing spaces,
// measured and copied to its record in a buffer already full of spaces. A fault does not stop the
// work, so one pass reports as many as it can. The bytes count only when the fault list is empty.
constexpr char32_t byte_order_mark = 0xFEFF;
constexpr char32_t tab = '\t';

// "'€' (U+20AC)", or only the code point where the character would not show.
std::string shown(char32_t code_point) {
    constexpr char hex[] = "0123456789ABCDEF";
    std::string code = "U+";
    // Four hex digits up to U+FFFF, six above: U+20AC takes shifts 12, 8, 4 and 0, while 0x1F600
    // starts at shift 20 and gives U+01F600.
    for (int shift = code_point > 0xFFFF ? 20 : 12; shift >= 0; shift -= 4) code += hex[(code_point >> shift) & 0xF];
    if (code_point < 0x20 || code_point == 0x7F || (code_point >= 0x80 && code_point < 0xA0)) return code;
    std::string out = "'";
    append_utf8(out, code_point);
    return out + "' (" + code + ")";
}

// The file's lines without their ends; CR LF counts as one end, and a last
// line end makes no extra line.
std::vector<std::string_view> lines_of(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        auto end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        auto line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        // Steps over the line end, or past the text when there was none. So "a\n" gives one line,
        // "a\n\nb" gives three with an empty one between, and an empty text gives none.
        at = end + 1;
    }
    return lines;
}

}  // namespace

LaidOut lay_out_text(std::string_view utf8, const std::string& file, int line_width, std::int32_t length) {
    LaidOut out;
    out.bytes.assign(static_cast<std::size_t>(length), ' ');
    auto fault = [&](int line, int column, std::string message) {
        out.faults.push_back({file, line, column, std::move(message)});
    };

    // Rounded up, so a partial last line counts: 3320 bytes at width 80 give 3399 / 80 = 42 lines,
    // and the last has 3320 - 41 * 80 = 40 columns. The width must be above zero.
    const int lines_held = static_cast<int>((length + line_width - 1) / line_width);
    const int last_line_room = length - (lines_held - 1) * line_width;
    const auto lines = lines_of(utf8);

    for (std::size_t index = 0; index < lines.size(); ++index) {
        const int number = static_cast<int>(index) + 1;
        std::u32string code_points;
        std::size_t bad_byte = 0;
        if (!decode_utf8(lines[index], code_points, &bad_byte)) {
            std::u32string before;
            // The part before the bad byte is decoded again to count characters, because a byte
            // offset is not a column once a character takes several bytes.
            decode_utf8(lines[index].substr(0, bad_byte), before);
            fault(number, static_cast<int>(before.size()) + 1, "the line is not valid UTF-8");
            continue;
        }
        // Removed before columns are counted, so the first visible character is column 1. The mark
        // is dropped only at the very start of the text.
        if (index == 0 && !code_points.empty() && code_points.front() == byte_order_mark) code_points.erase(0, 1);

        std::vector<std::uint8_t> row;
        bool line_ok = true;
        for (std::size_t i = 0; i < code_points.size(); ++i) {
            const int column = static_cast<int>(i) + 1;
            const char32_t c = code_points[i];
            if (c == tab) {
                fault(number, column, "a tab: lay the text out with spaces");
                line_ok = false;
                continue;
            }
            // A zero character is refused here without asking the conversion.
            const auto byte = c == 0 ? std::nullopt : unicode_to_cp437(c);
            if (!byte) {
                fault(number, column, shown(c) + " has no code page 437 form");
                line_ok = false;
                continue;
            }
            row.push_back(*byte);
        }
        while (!row.empty() && row.back() == ' ') row.pop_back();
        // Lines beyond the block are still checked for bad characters, but copying one would write
        // past the end of the buffer.
        if (number > lines_held) continue;  // reported once, below

        const int room = number == lines_held ? last_line_room : line_width;
        const int columns = static_cast<int>(row.size());
        if (columns > room) {
            if (room < line_width)
                fault(number, room + 1,
                      "the line is " + std::to_string(columns) +
                          " columns wide; it is the block's last line, which has room for " + std::to_string(room));
            else
                fault(number, room + 1,
                      "the line is " + std::to_string(columns) + " columns wide; the lines hold " + std::to_string(room));
            continue;
        }
        // A row with refused characters is missing columns, so what follows them would stand too
        // far left.
        if (line_ok)
            std::copy(row.begin(), row.end(), out.bytes.begin() + static_cast<std::ptrdiff_t>(index) * line_width);
    }

    if (static_cast<int>(lines.size()) > lines_held) {
        std::string held = std::to_string(lines_held) + " lines";
        if (last_line_room < line_width)
            held = std::to_string(lines_held - 1) + " lines and one of " + std::to_string(last_line_room) + " columns";
        fault(lines_held + 1, 0, "the text has " + std::to_string(lines.size()) + " lines; its block holds " + held);
    }
    return out;
}

}  // namespace prism::mkdat
