// The issue's texts are real writing: every block is at least three
// quarters full, none ends on an empty window, and no paragraph stands in two
// texts. Where the texts state facts the program also knows (the gallery's
// pieces, their lengths and ranks) or that other lines of the same text
// state (a review's scores and its sums), they agree.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "gallery/art_ratings_table.hpp"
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

// --- the reviews ----------------------------------------------------------

const std::vector<std::string> reviews = {"review-1", "review-2", "review-3"};

// A reviewed file's name as the packs list it: KINETIC.ANS, DR-TIDE.S3M.
const std::regex file_name(R"(\b[A-Z0-9][A-Z0-9_-]*\.(ANS|ASC|TXT|NFO|COM|EXE|GIF|S3M|MOD)\b)");
const std::regex score(R"(\b[0-9]\.[0-9]\b)");

// A piece's own paragraph opens on a line that starts with its name after a
// mark ("■ ", "»» ", "══[ "), and runs to the next such mark.
// Returns where the name would start, or npos when the line opens nothing.
std::size_t opens_section(const std::string& line) {
    const auto first = line.find_first_not_of(' ');
    if (first == std::string::npos) return std::string::npos;
    for (const std::string mark : {"■ ", "»» ", "══[ "})
        if (line.compare(first, mark.size(), mark) == 0) return first + mark.size();
    return std::string::npos;
}

struct Section {
    std::string file;
    std::string header;
    std::string body;  // every line of it, the header included, joined by spaces
};

std::vector<Section> sections_of(const std::vector<std::string>& lines) {
    std::vector<Section> out;
    bool open = false;
    for (const auto& line : lines) {
        if (const auto name_at = opens_section(line); name_at != std::string::npos) {
            std::smatch name;
            open = std::regex_search(line, name, file_name) && static_cast<std::size_t>(name.position(0)) == name_at;
            if (open) out.push_back({name.str(), line, ""});
        }
        if (open) out.back().body += line + ' ';
    }
    return out;
}

// The scores a text prints next to a file's name: in table rows ("8.7  DRAGON.ANS",
// "KINETIC.ANS ....... 8.5") and headers ("══ 6.9/10 ══", "[ 8.3 ]"). A
// line that opens with a score pairs each name with the score before it,
// any other line with the score after it; prose in between (a digit, a
// comma, another name) breaks the pair.
std::multimap<std::string, std::string> printed_scores(const std::vector<std::string>& lines) {
    std::multimap<std::string, std::string> out;
    for (const auto& line : lines) {
        struct Token {
            std::size_t at, end;
            std::string text;
            bool is_name;
        };
        std::vector<Token> tokens;
        for (std::sregex_iterator it(line.begin(), line.end(), file_name), end; it != end; ++it)
            tokens.push_back({static_cast<std::size_t>(it->position(0)),
                              static_cast<std::size_t>(it->position(0) + it->length(0)), it->str(), true});
        for (std::sregex_iterator it(line.begin(), line.end(), score), end; it != end; ++it) {
            const auto at = static_cast<std::size_t>(it->position(0));
            const bool inside_name = std::any_of(tokens.begin(), tokens.end(), [&](const Token& t) {
                return t.is_name && at >= t.at && at < t.end;
            });
            if (!inside_name) tokens.push_back({at, at + 3, it->str(), false});
        }
        std::sort(tokens.begin(), tokens.end(), [](const Token& a, const Token& b) { return a.at < b.at; });
        if (tokens.empty()) continue;
        const bool score_first = !tokens.front().is_name && line.find_first_not_of(" │") == tokens.front().at;
        auto plain_gap = [&](std::size_t from, std::size_t to) {
            const auto gap = line.substr(from, to - from);
            return gap.find_first_of("0123456789,;:!?") == std::string::npos;
        };
        for (std::size_t i = 0; i + 1 < tokens.size(); ++i) {
            const auto& a = tokens[i];
            const auto& b = tokens[i + 1];
            if (a.is_name == b.is_name || !plain_gap(a.end, b.at)) continue;
            if (score_first && !a.is_name) out.emplace(b.text, a.text);
            if (!score_first && a.is_name) out.emplace(a.text, b.text);
        }
    }
    return out;
}

std::string section_score(const Section& section) {
    static const std::regex marked(R"(([0-9]\.[0-9])/10|\[ ([0-9]\.[0-9]) \])");
    std::smatch found;
    if (!std::regex_search(section.body, found, marked)) return "";
    return found[1].matched ? found[1].str() : found[2].str();
}

TEST(Content, AReviewPrintsOneScoreForEachFileWhereverItShowsIt) {
    for (const auto& review : reviews) {
        const auto lines = lines_of(texts / (review + ".txt"));
        auto scores = printed_scores(lines);
        for (const auto& section : sections_of(lines)) {
            const auto own = section_score(section);
            EXPECT_FALSE(own.empty()) << review << ": " << section.file << " has no score in its paragraph";
            EXPECT_GE(scores.count(section.file), 1u) << review << ": " << section.file << " is missing from the summary";
            scores.emplace(section.file, own);
        }
        std::set<std::string> files;
        for (const auto& [file, value] : scores) files.insert(file);
        for (const auto& file : files) {
            const auto [first, last] = scores.equal_range(file);
            std::set<std::string> values;
            for (auto it = first; it != last; ++it) values.insert(it->second);
            EXPECT_EQ(values.size(), 1u) << review << " prints " << values.size() << " different scores for " << file;
        }
    }
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) {
        std::istringstream words(line);
        for (std::string word; words >> word;) text += word + ' ';
    }
    return text;
}

// The Fuse review sums its own table: the plain average of every file and
// of the top half. Each stated figure is the true mean rounded to a tenth.
TEST(Content, TheFuseReviewsSumsFollowItsTable) {
    const auto lines = lines_of(texts / "review-3.txt");
    std::map<std::string, double> table;
    for (const auto& [file, value] : printed_scores(lines)) table[file] = std::stod(value);
    std::vector<double> values;
    for (const auto& [file, value] : table) values.push_back(value);
    std::sort(values.rbegin(), values.rend());
    ASSERT_EQ(values.size(), 23u);
    auto mean_of_top = [&](std::size_t n) {
        double sum = 0;
        for (std::size_t i = 0; i < n; ++i) sum += values[i];
        return sum / static_cast<double>(n);
    };
    const struct {
        const char* claim;
        std::size_t files;
    } cases[] = {
        {R"(plain average of all twenty-three is ([0-9]\.[0-9]))", 23},
        {R"(the top twelve, the half of the pack that makes it, average ([0-9]\.[0-9]))", 12},
    };
    const auto text = joined(lines);
    for (const auto& c : cases) {
        std::smatch found;
        ASSERT_TRUE(std::regex_search(text, found, std::regex(c.claim))) << c.claim;
        EXPECT_NEAR(std::stod(found[1].str()), mean_of_top(c.files), 0.05 + 1e-9) << c.claim;
    }
}

// Every gallery piece is reviewed once, under its own file name and artist,
// and what the review says of its length and its place in the gallery is
// what the gallery shows.
TEST(Content, TheReviewsDescribeTheGallerysPiecesAsTheGalleryHasThem) {
    std::map<std::string, std::vector<std::pair<std::string, Section>>> reviewed;
    for (const auto& review : reviews)
        for (const auto& section : sections_of(lines_of(texts / (review + ".txt"))))
            reviewed[section.file].emplace_back(review, section);
    const std::regex lines_claim(R"(\b([0-9]+) lines\b)");
    const std::regex rank_claim(
        R"(\b(number (one|two|three|four|five|six|seven|eight|nine|ten)|(first|second|third|fourth|fifth|sixth|seventh|eighth|ninth|tenth)) in (our|the) gallery)",
        std::regex::icase);
    const std::vector<std::string> ordinals = {"first", "second", "third", "fourth", "fifth",
                                               "sixth", "seventh", "eighth", "ninth", "tenth"};
    const std::vector<std::string> numbers = {"one", "two", "three", "four", "five",
                                              "six", "seven", "eight", "nine", "ten"};
    for (std::size_t i = 0; i < built_in_pieces.size(); ++i) {
        const auto& piece = built_in_pieces[i];
        const std::string file(piece.file_name);
        const auto rank = static_cast<int>(i) + 1;
        ASSERT_EQ(reviewed[file].size(), 1u) << file << " is reviewed " << reviewed[file].size() << " times";
        const auto& [review, section] = reviewed[file].front();
        EXPECT_NE(section.header.find(std::string(piece.artist)), std::string::npos)
            << review << ": the heading of " << file << " does not name " << piece.artist;
        for (std::sregex_iterator it(section.body.begin(), section.body.end(), lines_claim), end; it != end; ++it)
            EXPECT_EQ(std::stoi((*it)[1].str()), piece.length / 160) << review << ": " << file << ", " << it->str();
        for (std::sregex_iterator it(section.body.begin(), section.body.end(), rank_claim), end; it != end; ++it) {
            std::string word = (*it)[2].matched ? (*it)[2].str() : (*it)[3].str();
            std::transform(word.begin(), word.end(), word.begin(), [](unsigned char c) { return std::tolower(c); });
            const auto& names = (*it)[2].matched ? numbers : ordinals;
            const auto said = std::find(names.begin(), names.end(), word) - names.begin() + 1;
            EXPECT_EQ(said, rank) << review << ": " << file << ", " << it->str();
        }
    }
}

// The welcome text names the gallery's top two and their shared score.
TEST(Content, TheWelcomeNamesTheGallerysTiedLeaders) {
    const auto text = joined(lines_of(texts / "intro-1.txt"));
    ASSERT_EQ(built_in_pieces[0].score, built_in_pieces[1].score);
    for (const auto& needle : {std::string(built_in_pieces[0].title) + " and " + std::string(built_in_pieces[1].title),
                               "tied at the top with " + std::string(built_in_pieces[0].score)})
        EXPECT_NE(text.find(needle), std::string::npos) << needle;
}

}  // namespace
}  // namespace prism
