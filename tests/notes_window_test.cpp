// The coder's notes window on a small prism.dat whose note lines name
// themselves: paging with Up and Down, and closing without a fade.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "console/keys.hpp"
#include "reading/data_file.hpp"
#include "reading/notes_layout.hpp"
#include "reading/notes_window.hpp"
#include "data_file_fixture.hpp"
#include "shell/shell_state.hpp"
#include "shell/themes.hpp"

namespace prism {
namespace {

using testing::fixture_note;

constexpr int first_row = 10, last_row = 17, column = 16;

class NotesWindowTest : public testing::DataFileTest {
protected:
    void keys(const std::vector<std::string_view>& script) {
        for (auto k : script) headless.push_key(k);
    }
    // Rows 10..17 show note lines top..top+7 from column 16, 7 on 0.
    void expect_window(int top) const {
        for (int row = first_row; row <= last_row; ++row) {
            ASSERT_EQ(text_at(row, column, note_line_width), fixture_note(top + row - first_row)) << row;
            for (int c = column; c < column + note_line_width; ++c) ASSERT_EQ(attr_at(row, c), 0x07) << row << "," << c;
        }
    }

};

TEST_F(NotesWindowTest, UpAndDownPageOneLineWithinTheNotes) {
    using namespace std::string_view_literals;
    struct Case {
        const char* name;
        std::vector<std::string_view> script;
        int top;
    };
    const Case cases[] = {
        {"opening", {}, 0},
        {"Up at the top", {key::up, key::up}, 0},
        {"Down, Down, Up", {key::down, key::down, key::up}, 1},
        {"44 Downs: the last line on row 17", std::vector<std::string_view>(44, key::down), 44},
        {"a 45th Down", std::vector<std::string_view>(45, key::down), 44},
        {"other keys", {key::down, "x"sv, key::f1, key::page_down, key::end, "P"sv, key::right}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fill_screen('#', 0x4E);
        set_colour(14, 4);  // whatever the screen before left in use
        keys(c.script);
        run_until_keys_run_out(show_coders_notes);
        expect_window(c.top);
        EXPECT_TRUE(headless.waits.empty());
    }
    // The 52nd line is the file's last 50 bytes, read from position 557256:
    // one byte off and the row would start with the 51st line's filler.
    EXPECT_EQ(notes_offset + notes_line_count * note_line_width, data_file_minimum_size);
    keys(std::vector<std::string_view>(44, key::down));
    run_until_keys_run_out(show_coders_notes);
    EXPECT_EQ(text_at(last_row, column, 8), "note 51 ");
}

TEST_F(NotesWindowTest, EnterAndEscCloseOntoTheMainScreenWithoutFade) {
    for (auto closing : {key::escape, key::enter}) {
        fill_screen('#', 0x4E);
        keys({key::down, closing});
        headless.waits.clear();
        show_coders_notes();
        EXPECT_EQ(headless.keys_left(), 0u);
        EXPECT_TRUE(headless.waits.empty());
        // The main screen is drawn last: drawing it once more changes nothing.
        const auto shown = screen_buffer();
        draw_main_screen();
        EXPECT_TRUE(shown == screen_buffer());
    }
}

}  // namespace
}  // namespace prism
