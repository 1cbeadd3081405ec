// The screen as text: each cell's glyph in UTF-8, byte 0 as a space, one
// line a row; the trimmed form cuts only the blanks at the ends of lines.
#include <gtest/gtest.h>

#include "console/screen_text.hpp"

namespace prism {
namespace {

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (auto end = text.find('\n'); end != std::string::npos; start = end + 1, end = text.find('\n', start))
        lines.push_back(text.substr(start, end - start));
    EXPECT_EQ(start, text.size()) << "the text ends with a newline";
    return lines;
}

TEST(ScreenText, EveryCellIsItsGlyphAndByteZeroASpace) {
    ScreenBuffer cells{};  // every byte 0
    const std::pair<int, std::string> placed[] = {{0, "A"}, {1, "\xDB"}, {2, " "}, {3, "\xFF"}, {4, "\x01"}};
    for (const auto& [column, byte] : placed) cells[cell_offset(3, column)] = static_cast<std::uint8_t>(byte[0]);
    cells[cell_offset(24, 79)] = 'z';

    const auto whole = lines_of(screen_as_text(cells));
    ASSERT_EQ(whole.size(), static_cast<std::size_t>(screen_rows));
    EXPECT_EQ(whole[0], std::string(80, ' '));
    EXPECT_EQ(whole[3], "A\u2588 \u00A0\u263A" + std::string(75, ' '));
    EXPECT_EQ(whole[24], std::string(79, ' ') + "z");

    const auto trimmed = lines_of(screen_as_trimmed_text(cells));
    ASSERT_EQ(trimmed.size(), static_cast<std::size_t>(screen_rows));
    EXPECT_EQ(trimmed[0], "");
    EXPECT_EQ(trimmed[3], "A\u2588 \u00A0\u263A") << "a blank inside the line stays; the no-break space is no blank";
    EXPECT_EQ(trimmed[24], std::string(79, ' ') + "z");
}

}  // namespace
}  // namespace prism
