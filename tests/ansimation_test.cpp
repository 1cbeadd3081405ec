// ANSImation: art played at a line's speed on the headless platform's
// virtual clock, so the test sees every frame at the moment it was drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "console/keys.hpp"
#include "data_file_fixture.hpp"
#include "sauce_record.hpp"
#include "screen_fixture.hpp"
#include "viewer/ansimation_player.hpp"
#include "viewer/art_file_viewer.hpp"

namespace prism {
namespace {

using namespace std::chrono_literals;
using testing::sauce;

class Ansimation : public testing::ScreenTest {
protected:
    std::filesystem::path write(const std::string& name, const std::string& bytes) {
        const auto path = folder.path() / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // Plays the files until the viewer waits for a key it has not got.
    void view(std::vector<ArtFile>& files) {
        try {
            view_art_files(files);
        } catch (const ScriptExhausted&) {
        }
    }
    // How many cells of the first row of a frame are not blank.
    static int drawn(const Model& frame) {
        int n = 0;
        for (int c = 0; c < screen_columns; ++c) n += frame.cells[static_cast<std::size_t>(c * cell_bytes)] != ' ';
        return n;
    }

    testing::TemporaryFolder folder;
};

TEST_F(Ansimation, BytesArriveAtTheLineSpeedTenBitsAByte) {
    // 60 bytes at 300 bits a second: 30 bytes a second, two seconds.
    const auto path = write("line.ans", std::string(60, '#'));
    std::vector<ArtFile> files{load_art_file(path, ArtFileOptions{0, 300})};
    attach_platform(headless);
    headless.keep_frames = true;
    view(files);
    const auto played = headless.elapsed();
    EXPECT_GE(played, 2s);
    EXPECT_LT(played, 2s + 100ms);
    // A frame, then one after each wait (and one more as the viewer waits
    // for a key): each shows what had arrived by its time.
    ASSERT_GE(headless.frames.size(), headless.waits.size() + 1);
    Clock::duration at{};
    for (std::size_t frame = 0; frame <= headless.waits.size(); ++frame) {
        if (frame > 0) at += headless.waits[frame - 1];
        const int due = std::min(60, static_cast<int>(std::chrono::duration<double>(at).count() * 30));
        EXPECT_EQ(drawn(headless.frames[frame]), due) << "at " << std::chrono::duration<double>(at).count() << " s";
    }
    EXPECT_EQ(drawn(headless.last_presented), 60);
}

TEST_F(Ansimation, SpaceDrawsTheRestAndEscLeaves) {
    const auto path = write("slow.ans", std::string(70, '#') + "\r\nlast row");
    const struct {
        const char* what;
        std::string_view key;
        bool left;
    } cases[] = {{"Space skips to the end", key::space, false}, {"Esc leaves at once", key::escape, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<ArtFile> files{load_art_file(path, ArtFileOptions{0, 300})};
        attach_platform(headless);
        headless.push_key_at(500ms, c.key);
        bool returned = false;
        try {
            view_art_files(files);
            returned = true;
        } catch (const ScriptExhausted&) {
        }
        EXPECT_EQ(returned, c.left);
        EXPECT_LT(headless.elapsed(), 700ms);
        if (!c.left) {
            EXPECT_EQ(row_text(2).substr(0, 8), "last row");
        }
    }
}

TEST_F(Ansimation, PlaysOnAScreenThatScrolls) {
    std::string art;
    for (int i = 1; i <= 30; ++i) art += "line " + std::to_string(i) + "\r\n";
    std::vector<ArtFile> files{load_art_file(write("tall.ans", art), ArtFileOptions{0, 115200})};
    attach_platform(headless);
    view(files);
    EXPECT_EQ(row_text(1).substr(0, 7), "line 7 ");
    EXPECT_EQ(row_text(24).substr(0, 7), "line 30");
    EXPECT_EQ(files[0].art.height(), screen_rows);
}

TEST_F(Ansimation, SauceMarksAnAnsimationAndItsCommentsNameTheSpeed) {
    const struct {
        const char* what;
        std::vector<std::string> comments;
        std::uint8_t file_type;
        int baud;
    } cases[] = {
        {"a speed in the comments", {"best viewed at 2400 baud"}, 2, 2400},
        {"in thousands", {"made for a 14.4k bps modem"}, 2, 14400},
        {"none named: the default", {"no speed here"}, 2, default_ansimation_baud},
        {"a plain ANSI is shown still", {"at 2400 baud"}, 1, 0},
    };
    for (const auto& c : cases) {
        const auto path = write("marked.ans", "Hi" + sauce(80, 0, 1, c.file_type, c.comments));
        EXPECT_EQ(load_art_file(path).play_baud, c.baud) << c.what;
    }
    EXPECT_EQ(baud_named_in({"", "1200 bps"}), 1200);
    EXPECT_EQ(baud_named_in({"28,8k baud"}), 28800);
    EXPECT_EQ(baud_named_in({"page 12 of 300"}), 0);
}

}  // namespace
}  // namespace prism
