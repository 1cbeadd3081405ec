// prism.dat as the program's tables lay it out, and the reads of its records:
// one record a read, straight from the file, at its 1-based position, with
// zero bytes past the end of a short file.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "gallery/art_ratings_table.hpp"
#include "intro/intro.hpp"
#include "reading/catalogue.hpp"
#include "reading/data_file.hpp"
#include "reading/notes_layout.hpp"
#include "screen_fixture.hpp"

namespace prism {
namespace {

struct Placed {
    std::string name;
    std::int32_t offset, length;
};

// Every block the program reads, from its own tables, in file order.
std::vector<Placed> every_block() {
    std::vector<Placed> blocks{{"intro", intro_art_offset, intro_art_rows * screen_row_width},
                               {"notes", notes_offset, notes_line_count * note_line_width}};
    for (const auto* text : all_texts()) blocks.push_back({std::string(text->source), text->offset, text->length});
    for (const auto& piece : built_in_pieces) blocks.push_back({std::string(piece.source), piece.start, piece.length});
    std::sort(blocks.begin(), blocks.end(), [](const Placed& a, const Placed& b) { return a.offset < b.offset; });
    return blocks;
}

// The stretches of the file and how many blocks each is made of; the ones
// with no blocks are never read.
struct Stretch {
    std::int32_t first, end;
    int blocks;
};
constexpr Stretch stretches[] = {
    {0, 2025, 0},            // never read
    {2025, 52425, 1},        // the intro art, 315 screen rows
    {52425, 118305, 8},      // eight texts
    {118305, 130145, 0},     // never read
    {130145, 276465, 18},    // eighteen texts
    {276465, 554705, 10},    // the ten art pieces
    {554705, 557305, 1},     // the coder's notes
};

TEST(DataFileLayout, BlocksFillTheirStretchesEndToEndAndNothingElse) {
    const auto blocks = every_block();
    std::size_t next = 0;
    for (const auto& stretch : stretches) {
        std::int32_t at = stretch.first;
        for (int k = 0; k < stretch.blocks; ++k, ++next) {
            ASSERT_LT(next, blocks.size()) << "stretch from " << stretch.first;
            EXPECT_EQ(blocks[next].offset, at) << blocks[next].name << ": a gap or an overlap before it";
            at = blocks[next].offset + blocks[next].length;
        }
        // A never-read stretch holds no block: the next one starts after it.
        EXPECT_EQ(at, stretch.blocks > 0 ? stretch.end : stretch.first) << "the stretch from " << stretch.first;
    }
    EXPECT_EQ(next, blocks.size()) << "blocks past the notes";
    EXPECT_EQ(stretches[std::size(stretches) - 1].end, data_file_minimum_size);
}

// A full-size file whose every byte says where it is: text line k of the
// block at S reads "S:k " and then a letter; a note line the same; a screen
// row "S:k " in cells of attribute 0x1E and then letters in attribute 0x02;
// the never-read stretches are dots.
std::string text_label(std::int32_t offset, int k, int width) {
    std::string line = std::to_string(offset) + ":" + std::to_string(k) + " ";
    line.resize(static_cast<std::size_t>(width), static_cast<char>('a' + k % 26));
    return line;
}
std::string screen_row(std::int32_t offset, int k) {
    const auto label = std::to_string(offset) + ":" + std::to_string(k) + " ";
    std::string row;
    for (int cell = 0; cell < screen_row_width / 2; ++cell) {
        const bool in_label = cell < static_cast<int>(label.size());
        row += in_label ? label[static_cast<std::size_t>(cell)] : static_cast<char>('A' + k % 26);
        row += in_label ? '\x1E' : '\x02';
    }
    return row;
}
std::string labelled_file() {
    std::string data(static_cast<std::size_t>(data_file_minimum_size), '.');
    auto put = [&](std::int32_t offset, std::int32_t length, int width, auto record) {
        for (int k = 0; k * width < length; ++k) {
            const auto count = static_cast<std::size_t>(std::min(width, length - k * width));
            data.replace(static_cast<std::size_t>(offset + k * width), count, record(offset, k), 0, count);
        }
    };
    auto text = [](std::int32_t offset, int k) { return text_label(offset, k, text_line_width); };
    auto note = [](std::int32_t offset, int k) { return text_label(offset, k, note_line_width); };
    for (const auto* entry : all_texts()) put(entry->offset, entry->length, text_line_width, text);
    put(notes_offset, notes_line_count * note_line_width, note_line_width, note);
    put(intro_art_offset, intro_art_rows * screen_row_width, screen_row_width, screen_row);
    for (const auto& piece : built_in_pieces) put(piece.start, piece.length, screen_row_width, screen_row);
    return data;
}

class DataFileTest : public testing::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        directory = std::filesystem::temp_directory_path() /
                    ("prism-data-" + std::to_string(::getpid()) + "-" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(directory);
        path = (directory / data_file_name).string();
    }
    void TearDown() override {
        ScreenTest::TearDown();
        std::filesystem::remove_all(directory);
    }
    void open(const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
        open_binary(path, data_file_number);
    }
    std::string read_raw(long position, std::size_t length) const {
        std::string out(length, '?');
        read_at(data_file_number, position, out);
        return out;
    }
    static std::string text() { return std::string(view(TextLineBuffer())); }
    static std::string note() { return std::string(view(NoteLineBuffer())); }
    static std::string row() { return {ScreenRowBuffer().data(), ScreenRowBuffer().size()}; }

    std::filesystem::path directory;
    std::string path;
};

constexpr std::int32_t shading_101 = 52425;  // Articles 5: 3320 bytes, 41 lines and a half
constexpr std::int32_t a_year_in_ansi = 55745;  // Articles 9, right after it

TEST_F(DataFileTest, RecordsAreReadAtTheirOneBasedPositions) {
    const auto data = labelled_file();
    open(data);

    EXPECT_EQ(record_position(shading_101, text_line_width, 0), 52426);
    read_text_line(shading_101, 0);
    EXPECT_EQ(text(), text_label(shading_101, 0, text_line_width));
    EXPECT_EQ(text(), read_raw(52426, text_line_width));

    // The half line: its last 40 bytes, then the first 40 of the next block.
    read_text_line(shading_101, 41);
    EXPECT_EQ(text(), text_label(shading_101, 41, text_line_width).substr(0, 40) +
                          text_label(a_year_in_ansi, 0, text_line_width).substr(0, 40));

    // The lowest line the notes window shows on its last page is the file's end.
    const auto last_shown = notes_last_top_line + notes_window_rows - 1;
    EXPECT_EQ(record_position(notes_offset, note_line_width, last_shown), 557256);
    read_note_line(notes_offset, last_shown);
    EXPECT_EQ(note(), text_label(notes_offset, notes_line_count - 1, note_line_width));
    EXPECT_EQ(note(), data.substr(data.size() - note_line_width));

    for (int k : {0, intro_art_rows - 1}) {
        read_screen_row(intro_art_offset, k);
        EXPECT_EQ(row(), screen_row(intro_art_offset, k)) << "intro row " << k;
    }
    const auto& last_piece = built_in_pieces[8];  // Sunset Grid ends where the notes begin
    read_screen_row(last_piece.start, last_piece.length / screen_row_width - 1);
    EXPECT_EQ(row(), screen_row(last_piece.start, last_piece.length / screen_row_width - 1));
}

// Every read goes to the file, and a file that another program changes
// under the magazine (grown, cut short, rewritten in place) is named rather
// than read half old, half new.
TEST_F(DataFileTest, AFileChangedUnderTheProgramIsNamed) {
    namespace fs = std::filesystem;
    const auto rewrite_line = [this] {
        std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
        file.seekp(shading_101 + 3 * text_line_width);
        file << std::string(text_line_width, '#');
    };
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"grown", [this] { std::ofstream(path, std::ios::binary | std::ios::app) << "more"; }},
        {"cut short", [this] { fs::resize_file(path, shading_101); }},
        {"rewritten in place", [&] {
             rewrite_line();
             fs::last_write_time(path, fs::last_write_time(path) + std::chrono::seconds(1));
         }},
    };
    for (const auto& [what, change] : cases) {
        attach_platform(headless);
        open(labelled_file());
        read_text_line(shading_101, 3);
        EXPECT_EQ(text(), text_label(shading_101, 3, text_line_width)) << what;
        change();
        try {
            read_text_line(shading_101, 3);
            ADD_FAILURE() << what << ": read on";
        } catch (const ConsoleFailure& failure) {
            EXPECT_EQ(std::string(failure.what()), path + " was changed while it was being read") << what;
        }
    }
}

// A platform that brings the file in itself (the web page streams it) lets
// it grow as it arrives: each read waits for its bytes, and the growth is no
// change behind the program's back.
TEST_F(DataFileTest, AFileThePlatformBringsInMayGrowAsItArrives) {
    class Arriving : public HeadlessPlatform {
    public:
        std::string rest, path;
        std::vector<std::pair<long, std::size_t>> asked;
        bool before_read(const std::string& name, long offset, std::size_t length) override {
            asked.emplace_back(offset, length);
            if (name == path && !rest.empty()) std::ofstream(path, std::ios::binary | std::ios::app) << std::exchange(rest, {});
            return true;
        }
    } arriving;
    const auto whole = labelled_file();
    arriving.path = path;
    arriving.rest = whole.substr(static_cast<std::size_t>(shading_101));
    attach_platform(arriving);
    open(whole.substr(0, static_cast<std::size_t>(shading_101)));  // only what comes before Shading 101 so far
    read_text_line(shading_101, 3);
    EXPECT_EQ(text(), text_label(shading_101, 3, text_line_width));
    ASSERT_EQ(arriving.asked.size(), 1u);
    EXPECT_EQ(arriving.asked[0], (std::pair<long, std::size_t>{shading_101 + 3 * text_line_width, text_line_width}));
    attach_platform(headless);
}

TEST_F(DataFileTest, AShortFileLeavesLaterBlocksAsZeroBytes) {
    // The file ends 100 bytes into The Half Block, the first of the eighteen.
    const std::int32_t the_half_block = 130145;
    open(labelled_file().substr(0, static_cast<std::size_t>(the_half_block + 100)));

    read_text_line(the_half_block, 0);
    EXPECT_EQ(text(), text_label(the_half_block, 0, text_line_width));
    read_text_line(the_half_block, 1);  // 20 bytes of the line are in the file
    EXPECT_EQ(text(), text_label(the_half_block, 1, text_line_width).substr(0, 20) + std::string(60, '\0'));

    // Whatever the buffers held before, a read past the end leaves zeros.
    const auto zeros = [](const std::string& bytes) {
        return std::all_of(bytes.begin(), bytes.end(), [](char c) { return c == '\0'; });
    };
    TextLineBuffer().fill('x');
    NoteLineBuffer().fill('x');
    ScreenRowBuffer().fill('x');
    EXPECT_NO_THROW(read_text_line(the_half_block, 2));
    EXPECT_NO_THROW(read_note_line(notes_offset, notes_line_count - 1));
    EXPECT_NO_THROW(read_screen_row(built_in_pieces[0].start, 0));
    EXPECT_TRUE(zeros(text())) << text();
    EXPECT_TRUE(zeros(note())) << note();
    EXPECT_TRUE(zeros(row())) << row();
}

}  // namespace
}  // namespace prism
