// The texts are real writing: every block is at least three
// quarters full, none ends on an empty window, and no paragraph stands in two
// texts.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "reading/catalogue.hpp"

namespace prism {
namespace {

const std::filesystem::path texts = std::filesystem::path(PRISM_SOURCE_DIR) / "content" / "texts";

std::vector<std::string> lines_of(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

bool blank(const std::string& line) { return line.find_first_not_of(' ') == std::string::npos; }

TEST(Content, EveryTextBlockIsAtLeastThreeQuartersWriting) {
    for (const auto* entry : all_texts()) {
        const auto path = texts / (std::string(entry->source) + ".txt");
        ASSERT_TRUE(std::filesystem::exists(path)) << path;
        const auto lines = lines_of(path);
        long written = 0;
        for (const auto& line : lines) written += !blank(line);
        const double block_lines = entry->length / 80.0;
        EXPECT_GE(written, std::ceil(0.75 * block_lines)) << entry->source << ": " << written << " of " << block_lines;
    }
    const auto notes = lines_of(texts / "notes.txt");
    long written = 0;
    for (const auto& line : notes) written += !blank(line);
    EXPECT_GE(written, 39) << "notes.txt";
}

// The builder pads a short text with blank lines, and End stops with the
// block's last 18 lines in the reader's window: a tail of 18 blank lines or
// more ends the text on an empty window.
TEST(Content, EveryTextEndsWithWritingInItsLastWindow) {
    constexpr long window_rows = 18;
    for (const auto* entry : all_texts()) {
        const auto lines = lines_of(texts / (std::string(entry->source) + ".txt"));
        long last_written = 0;  // 1-based; 0 when the text is all blank
        for (long i = 0; i < static_cast<long>(lines.size()); ++i)
            if (!blank(lines[static_cast<std::size_t>(i)])) last_written = i + 1;
        const auto block_rows = static_cast<long>(std::ceil(entry->length / 80.0));
        EXPECT_LT(block_rows - last_written, window_rows)
            << entry->source << " ends with " << block_rows - last_written << " blank lines of its " << block_rows;
    }
}

TEST(Content, NoParagraphStandsInTwoTexts) {
    std::map<std::string, std::string> seen;  // paragraph -> the text it is in
    auto files = all_texts();
    std::vector<std::string> sources;
    for (const auto* entry : files) sources.emplace_back(entry->source);
    sources.emplace_back("notes");
    for (const auto& source : sources) {
        std::string paragraph;
        auto finish = [&] {
            if (paragraph.empty()) return;
            auto [place, fresh] = seen.emplace(paragraph, source);
            EXPECT_TRUE(fresh || place->second == source)
                << "a paragraph of " << source << " also stands in " << place->second << ":\n" << paragraph;
            paragraph.clear();
        };
        for (const auto& line : lines_of(texts / (source + ".txt"))) {
            if (blank(line)) {
                finish();
                continue;
            }
            // Compare the words, not the spacing.
            std::istringstream words(line);
            for (std::string word; words >> word;) paragraph += word + ' ';
            paragraph += '\n';
        }
        finish();
    }
}

}  // namespace
}  // namespace prism
