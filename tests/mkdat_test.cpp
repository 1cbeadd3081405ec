// The issue builder on a small content folder (tests/fixtures/content: three
// texts, the notes, the intro and Sunset Grid; the rest missing): every
// block's bytes at the place the program reads them, the faults it refuses
// content for, and the check of a built file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "mkdat/empty_block.hpp"
#include "mkdat/issue_builder.hpp"
#include "mkdat/issue_check.hpp"
#include "mkdat/issue_layout.hpp"
#include "mkdat/text_block.hpp"
#include "reading/data_file.hpp"

namespace prism::mkdat {
namespace {

namespace fs = std::filesystem;

// The path is built from the source folder given at compile time, so the tests find the content
// whatever folder they are started in.
const fs::path fixture = fs::path(PRISM_SOURCE_DIR) / "tests" / "fixtures" / "content";

// Offsets count from zero, and several blocks touch: the intro's 315 rows of 160 bytes run from
// 2025 up to 52425, where shading_101 starts, and its 41 * 80 + 40 = 3320 bytes end at 55745,
// where a_year_in_ansi starts. A changed block length therefore has to agree with the offset after
// it.
constexpr std::int32_t intro_offset = 2025;
constexpr std::int32_t member_list = 115265;    // intro-2, 38 lines
constexpr std::int32_t shading_101 = 52425;     // articles-5, 41 lines and 40 columns
constexpr std::int32_t a_year_in_ansi = 55745;  // articles-9, missing in the fixture
constexpr std::int32_t low_baud = 183985;     // literature-3, 25 lines
constexpr std::int32_t notes = 554705;
constexpr std::int32_t sunset_grid = 542865;    // piece09, 74 rows
constexpr std::int32_t night_city = 296145;     // piece01, missing in the fixture

// Works on bytes, so `text` has to be in code page 437 already; a text longer than `width` would
// be cut, not refused.
std::string padded(std::string text, std::size_t width) {
    text.resize(width, ' ');
    return text;
}

// The 80 cells of an art row as (character, attribute) pairs.
std::string cells(std::initializer_list<std::pair<unsigned char, unsigned char>> written) {
    // Cells not listed become a space with attribute 0, which differs from a written space such as
    // {' ', 7}. The filler is built from a list of two characters because a string literal would
    // end at its zero byte. Each step adds two bytes, so the row ends at exactly 160.
    std::string row;
    for (auto [character, attribute] : written) {
        row += static_cast<char>(character);
        row += static_cast<char>(attribute);
    }
    while (row.size() < 160) row += std::string{' ', '\0'};
    return row;
}

// One build serves the whole suite, since each test only reads it; a test that needs damaged bytes
// changes a copy of its own.
class BuiltFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The false turns strict off: blocks without a content file are filled with the notice and
        // listed in `notices`, where strict would make each a fault and leave no bytes.
        built = new BuildResult(build_issue({fixture, false}));
        // The message looks at `faults` before taking the first one, so a failed build with an
        // empty list still reports cleanly.
        ASSERT_TRUE(built->ok()) << (built->faults.empty() ? "" : built->faults.front().text());
    }
    static void TearDownTestSuite() {
        delete built;
        built = nullptr;
    }
    // Copies a stretch of the built file as a string, zero bytes included, so that a mismatch
    // prints readably. There is no range check: offset + length has to stay within the built
    // bytes.
    static std::string bytes_at(std::int32_t offset, std::int32_t length) {
        return {reinterpret_cast<const char*>(built->bytes.data()) + offset, static_cast<std::size_t>(length)};
    }
    static BuildResult* built;
};
BuildResult* BuiltFixture::built = nullptr;

TEST_F(BuiltFixture, TextsAreCodePage437LinesPaddedToTheirWidth) {
    ASSERT_EQ(built->bytes.size(), static_cast<std::size_t>(data_file_minimum_size));
    // The expected strings are code page 437 bytes, one per column: \x82 is the single byte for é,
    // so padding by bytes is padding by columns. Line numbers count from zero, which makes 37 the
    // last of the member list's 38 lines and 51 the last of the 52 note lines.
    const std::pair<std::int32_t, std::string> lines[] = {
        {member_list, padded("Member & Site List (fixture)", 80)},
        {member_list + 80, padded("  Ravenwood \xB0 Grey Falcon \xB0 Caf\x82 Noir BBS", 80)},
        {member_list + 2 * 80, std::string(80, ' ')},
        {member_list + 4 * 80, std::string(80, ' ')},  // past the file's last line
        {member_list + 37 * 80, std::string(80, ' ')},
        {shading_101 + 80, padded("\xB0\xB1\xB2\xDB four steps, light to full", 80)},  // CR LF ends
        {low_baud + 2 * 80, padded("  2400 baud and a long night: the screen fills a line at a time.", 80)},
        {notes, padded("\xDC\xDF CODER'S NOTES \xF9 fixture \xDF\xDC", 50)},
        {notes + 51 * 50, std::string(50, ' ')},
    };
    for (const auto& [offset, line] : lines)
        EXPECT_EQ(bytes_at(offset, static_cast<std::int32_t>(line.size())), line) << "at " << offset;
    // The half line: 40 columns, then the next block begins.
    EXPECT_EQ(bytes_at(shading_101 + 41 * 80, 40), "-- Static, still shading at 3am. -------");
}

TEST_F(BuiltFixture, ArtRowsAreCharacterAttributePairs) {
    // An attribute holds the foreground in its low four bits, the background in the next three and
    // blink in the top one: 0x1E is 14 on 1, and 0x8C is a blinking 12 on 0. Row 314 is the
    // intro's last, ending at 2025 + 315 * 160 = 52425.
    const std::pair<std::int32_t, std::string> rows[] = {
        // "░▒▓█ PRISM █▓▒░", yellow on blue
        {intro_offset, cells({{0xB0, 0x1E}, {0xB1, 0x1E}, {0xB2, 0x1E}, {0xDB, 0x1E}, {' ', 0x1E}, {'P', 0x1E},
                              {'R', 0x1E}, {'I', 0x1E}, {'S', 0x1E}, {'M', 0x1E}, {' ', 0x1E}, {0xDB, 0x1E},
                              {0xB2, 0x1E}, {0xB1, 0x1E}, {0xB0, 0x1E}})},
        {intro_offset + 160, cells({})},
        {intro_offset + 314 * 160, cells({{'t', 4}, {'h', 4}, {'e', 4}, {' ', 4}, {'l', 4}, {'a', 4}, {'s', 4}, {'t', 4},
                                          {' ', 4}, {'r', 4}, {'o', 4}, {'w', 4}, {' ', 4}, {0xDC, 4}, {0xDC, 4}})},
        // Two cells of yellow on red, a blinking cell, two not written, one green.
        {sunset_grid, cells({{0xDC, 0x4E}, {0xDC, 0x4E}, {' ', 7}, {'s', 7}, {'u', 7}, {'n', 7}, {' ', 0x8C},
                             {' ', 0}, {' ', 0}, {0xDF, 0x2A}})},
        {sunset_grid + 73 * 160, cells({{'g', 7}, {'r', 7}, {'i', 7}, {'d', 7}, {' ', 7}, {'e', 7}, {'n', 7}, {'d', 7}})},
    };
    for (const auto& [offset, row] : rows) EXPECT_EQ(bytes_at(offset, 160), row) << "at " << offset;
}

TEST_F(BuiltFixture, MissingBlocksHoldTheNoticeAndAreNamed) {
    // The notice is centred: 19 + 42 + 19 = 80 columns. A notice of another length would break
    // this line and the column limits used for the art row below.
    const std::string notice_line = std::string(19, ' ') + std::string(empty_notice) + std::string(19, ' ');
    EXPECT_EQ(bytes_at(a_year_in_ansi, 80), notice_line);
    EXPECT_EQ(bytes_at(a_year_in_ansi + 80, 80), std::string(80, ' '));

    std::string notice_row;
    // In an art block the same notice takes two bytes a cell: columns 19 to 60 carry its
    // characters in attribute 7, and the cells on both sides stay unwritten, with attribute 0.
    for (int c = 0; c < 80; ++c) {
        const bool in_notice = c >= 19 && c < 61;
        notice_row += in_notice ? empty_notice[static_cast<std::size_t>(c - 19)] : ' ';
        notice_row += in_notice ? '\x07' : '\0';
    }
    EXPECT_EQ(bytes_at(night_city, 160), notice_row);
    EXPECT_EQ(bytes_at(night_city + 160, 160), cells({}));

    // Thirty-eight blocks, six of them in the fixture.
    EXPECT_EQ(built->notices.size(), 32u);
    // Counting exactly one match catches a block named twice as well as one left out. The search
    // is for plain text, so the brackets and bars in the art name stand for themselves.
    for (const char* name : {"texts/articles-9.txt", "gallery/piece01.(scr|ans|bin)", "texts/review-3.txt"}) {
        EXPECT_EQ(std::count_if(built->notices.begin(), built->notices.end(),
                                [&](const std::string& n) { return n.find(name) != std::string::npos; }),
                  1)
            << name;
    }
}

TEST_F(BuiltFixture, NeverReadStretchesAreTheSignatureAndSpaces) {
    EXPECT_EQ(bytes_at(0, static_cast<std::int32_t>(signature.size())), signature);
    const auto signed_part = static_cast<std::int32_t>(signature.size());
    const auto head = bytes_at(signed_part, intro_offset - signed_part);
    EXPECT_EQ(head, std::string(head.size(), ' '));
    // The member list ends at 115265 + 38 * 80 = 118305 and the next block starts at 130145; the
    // 11840 bytes between belong to no block.
    EXPECT_EQ(bytes_at(118305, 130145 - 118305), std::string(130145 - 118305, ' '));
}

TEST_F(BuiltFixture, TheSameContentGivesTheSameBytesWhereverItLies) {
    EXPECT_EQ(build_issue({fixture, false}).bytes, built->bytes);
    // The process number keeps test programs running side by side out of each other's folder.
    // Anything already there is removed first, because a plain recursive copy fails on files that
    // exist.
    const auto copy = fs::temp_directory_path() / ("prism-mkdat-copy-" + std::to_string(::getpid()));
    fs::remove_all(copy);
    fs::copy(fixture, copy, fs::copy_options::recursive);
    const auto elsewhere = build_issue({copy, false});
    // The result is held in memory, so the copy can go before the comparison, and a mismatch
    // leaves no folder behind.
    fs::remove_all(copy);
    EXPECT_EQ(elsewhere.bytes, built->bytes);
}

TEST_F(BuiltFixture, CheckReportsEachBlock) {
    auto state_of = [](const std::vector<BlockCheck>& checks, std::int32_t offset) {
        for (const auto& check : checks)
            if (check.block.offset == offset) return check.state;
        // An ASSERT cannot be used in a lambda that returns a value, so the failure is recorded
        // here and the state returned after it is only a filler.
        ADD_FAILURE() << "no block at " << offset;
        return BlockState::missing;
    };
    const auto whole = check_issue(built->bytes);
    EXPECT_EQ(whole.size(), 38u);
    const auto present = std::count_if(whole.begin(), whole.end(),
                                       [](const BlockCheck& c) { return c.state == BlockState::present; });
    EXPECT_EQ(present, 6);
    EXPECT_EQ(state_of(whole, member_list), BlockState::present);
    EXPECT_EQ(state_of(whole, night_city), BlockState::empty);

    // Cut 100 bytes into Member & Site List, with a block of zeros before it.
    auto cut = built->bytes;
    // The file now ends at 115365, leaving 100 of the member list's 3040 bytes: that block is cut,
    // and those starting later are missing. The zeros cover 52425 to 55744, the whole of
    // shading_101 and nothing of its neighbours.
    cut.resize(static_cast<std::size_t>(member_list + 100));
    std::fill(cut.begin() + shading_101, cut.begin() + a_year_in_ansi, 0);
    const auto checks = check_issue(cut);
    const std::pair<std::int32_t, BlockState> cases[] = {
        {intro_offset, BlockState::present}, {shading_101, BlockState::zeros}, {a_year_in_ansi, BlockState::empty},
        {member_list, BlockState::cut},      {130145, BlockState::missing},    {notes, BlockState::missing},
    };
    for (auto [offset, state] : cases) EXPECT_EQ(state_of(checks, offset), state) << "at " << offset;
}

// --- faults ---

struct TextFault {
    const char* what;
    // A std::string, not a character pointer, because one case holds a zero byte in the middle.
    std::string text;
    int width;
    std::int32_t length;
    // Both count from 1; column 0 means that the fault concerns the line as a whole, as when there
    // are too many.
    int line, column;
    const char* message;  // a part of it
};

TEST(TextBlock, FaultsNameTheLineAndColumn) {
    const std::string eighty(80, 'x');
    // Columns count characters, not bytes: 13 characters stand before the euro sign, so it is at
    // column 14. Room follows from length and width: 240 / 80 is three lines, and 3320 / 80 is 41
    // lines with 40 bytes over, the half line. "\xFF" and "c" are separate literals because c
    // would otherwise be read as another hex digit.
    const TextFault cases[] = {
        {"no code page 437 form", "fine\nthe price: 5 \xE2\x82\xAC\n", 80, 800, 2, 14, "U+20AC"},
        {"too long", "ok\n" + eighty + "y\n", 80, 800, 2, 81, "81 columns"},
        {"too long for the notes", std::string(51, 'n') + "\n", 50, 2600, 1, 51, "51 columns"},
        {"too many lines", "1\n2\n3\n4\n", 80, 240, 4, 0, "4 lines"},
        {"the half line", std::string(41, '\n') + std::string(41, 'h') + "\n", 80, 3320, 42, 41, "room for 40"},
        {"one line past the half line", std::string(42, '\n') + "x\n", 80, 3320, 43, 0, "41 lines and one of 40 columns"},
        {"a tab", "a\tb\n", 80, 800, 1, 2, "tab"},
        {"not UTF-8", "ab\xFF" "c\n", 80, 800, 1, 3, "UTF-8"},
        {"a NUL", std::string("a\0b\n", 4), 80, 800, 1, 2, "U+0000"},
    };
    for (const auto& c : cases) {
        const auto laid_out = lay_out_text(c.text, "texts/x.txt", c.width, c.length);
        // Each text holds a single slip and must give a single fault, so one mistake may not set
        // off further reports. The check has to stop the test here, as front() needs an element.
        ASSERT_EQ(laid_out.faults.size(), 1u) << c.what;
        const auto& fault = laid_out.faults.front();
        EXPECT_EQ(fault.file, "texts/x.txt") << c.what;
        EXPECT_EQ(fault.line, c.line) << c.what;
        EXPECT_EQ(fault.column, c.column) << c.what;
        EXPECT_NE(fault.message.find(c.message), std::string::npos) << c.what << ": " << fault.message;
    }
}

TEST(TextBlock, LinesFillTheirRoomExactly) {
    // The block has room for two lines of 80. The cases also show that the last line needs no line
    // end, that CR LF counts as one end, and that an empty text gives a block of spaces.
    const std::pair<std::string, std::string> cases[] = {
        {std::string(80, 'a') + "\r\n" + "b", std::string(80, 'a') + padded("b", 80)},
        {"\xEF\xBB\xBF" "after the mark\n", padded("after the mark", 160)},  // a byte order mark is no character
        {std::string(80, 'c') + "   \n", padded(std::string(80, 'c'), 160)},  // spaces past the width cut nothing
        {"", std::string(160, ' ')},
    };
    for (const auto& [text, bytes] : cases) {
        const auto laid_out = lay_out_text(text, "t.txt", 80, 160);
        // The message is evaluated only when the check fails, so front() is not called on the
        // empty list of a good result.
        ASSERT_TRUE(laid_out.ok()) << laid_out.faults.front().text();
        EXPECT_EQ(std::string(laid_out.bytes.begin(), laid_out.bytes.end()), bytes);
    }
}

// A copy of the fixture with one file written over, built.
class BrokenContent : public ::testing::Test {
protected:
    void SetUp() override {
        // The process number and the test's name together give each test a folder of its own, even
        // when tests run at the same time.
        folder = fs::temp_directory_path() / ("prism-mkdat-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fresh_copy();
    }
    // Also called between the cases of one test, so that the file broken by the last case does not
    // add its fault to the next.
    void fresh_copy() const {
        fs::remove_all(folder);
        fs::copy(fixture, folder, fs::copy_options::recursive);
    }
    void TearDown() override { fs::remove_all(folder); }
    void write(const fs::path& name, const std::string& text) const {
        // The stream is a temporary that closes at the end of the statement, so the bytes are on
        // disk before a build reads them. Binary mode keeps the line ends as given.
        std::ofstream(folder / name, std::ios::binary) << text;
    }
    fs::path folder;
};

TEST_F(BrokenContent, EveryFaultNamesItsFileAndPlace) {
    std::string tower_of_lines;
    for (int k = 0; k < 53; ++k) tower_of_lines += "note " + std::to_string(k) + "\n";
    // The glyph and colour parts both have 73 rows, so they agree with each other and only the
    // total is wrong, one short of the block's 74.
    std::string short_piece = "legend\nw 7 0\nglyphs\n";
    for (int k = 0; k < 73; ++k) short_piece += "x\n";
    short_piece += "colours\n";
    for (int k = 0; k < 73; ++k) short_piece += "w\n";
    struct Case {
        const char* file;
        std::string text;
        int line, column;
        const char* message;
    };
    const Case cases[] = {
        {"texts/intro-2.txt", "Member list\nFeatured: Ren\xC3\xA9 \xE2\x98\x83 snow\n", 2, 16, "U+2603"},
        {"texts/intro-2.txt", std::string(81, '=') + "\n", 1, 81, "81 columns"},
        {"texts/notes.txt", tower_of_lines, 53, 0, "53 lines"},
        {"gallery/piece09.scr", short_piece, 0, 0, "73 rows of art; its block holds exactly 74"},
    };
    for (const auto& c : cases) {
        fresh_copy();
        write(c.file, c.text);
        const auto result = build_issue({folder, false});
        EXPECT_TRUE(result.bytes.empty()) << c.file << ": no file is made";
        ASSERT_EQ(result.faults.size(), 1u) << c.file;
        const auto& fault = result.faults.front();
        // A build names the file by its full path, content folder included, whereas lay_out_text
        // repeats the name it was handed.
        EXPECT_EQ(fault.file, (folder / c.file).string());
        EXPECT_EQ(fault.line, c.line) << c.file;
        EXPECT_EQ(fault.column, c.column) << c.file;
        EXPECT_NE(fault.message.find(c.message), std::string::npos) << fault.text();
    }
}

TEST_F(BrokenContent, StrictRefusesEveryMissingBlock) {
    // The same content that builds with 32 notices now gives 32 faults, no notices and no bytes.
    const auto result = build_issue({folder, true});
    EXPECT_FALSE(result.ok());
    EXPECT_TRUE(result.bytes.empty());
    EXPECT_TRUE(result.notices.empty());
    EXPECT_EQ(result.faults.size(), 32u);
    const auto named = [&](const fs::path& name) {
        return std::any_of(result.faults.begin(), result.faults.end(),
                           [&](const Fault& f) { return f.file == (folder / name).string(); });
    };
    EXPECT_TRUE(named("texts/articles-9.txt"));
    EXPECT_TRUE(named("gallery/piece01.(scr|ans|bin)"));
    EXPECT_FALSE(named("texts/intro-2.txt"));
}

TEST(IssueLayout, TheProgramsTablesFitAndBrokenOnesAreNamed) {
    EXPECT_TRUE(check_layout(issue_blocks(), data_file_minimum_size).empty());
    // Each entry gives kind, name, offset and length, and the messages show the last byte
    // included: 100 + 400 - 1 = 499. c is 170 bytes, ten more than one row of 160, and reaches
    // 1169, so it also runs into d at 1100. That makes four faults from four blocks, though not
    // one each.
    const Block blocks[] = {
        {BlockKind::text, "a", 100, 400},
        {BlockKind::text, "b", 300, 80},           // inside a
        {BlockKind::gallery_art, "c", 1000, 170},  // not whole rows
        {BlockKind::notes, "d", 1100, 2600},       // past the end of a 2000-byte file
    };
    const auto faults = check_layout(blocks, 2000);
    std::vector<std::string> messages;
    for (const auto& fault : faults) messages.push_back(fault.text());
    ASSERT_EQ(messages.size(), 4u) << ::testing::PrintToString(messages);
    // Looks through all the messages, so the test does not depend on the order in which the faults
    // are found.
    auto says = [&](const char* part) {
        return std::any_of(messages.begin(), messages.end(),
                           [&](const std::string& m) { return m.find(part) != std::string::npos; });
    };
    EXPECT_TRUE(says("texts/a.txt (bytes 100-499) and texts/b.txt (bytes 300-379) overlap"));
    EXPECT_TRUE(says("gallery/c.(scr|ans|bin) (bytes 1000-1169) is not whole screen rows"));
    EXPECT_TRUE(says("texts/d.txt (bytes 1100-3699) runs past the end"));
    EXPECT_TRUE(says("gallery/c.(scr|ans|bin) (bytes 1000-1169) and texts/d.txt (bytes 1100-3699) overlap"));
}

}  // namespace
}  // namespace prism::mkdat
