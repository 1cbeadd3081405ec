// The coder's notes window. Each pass reprints all eight rows from the file:
// they are only 400 bytes, and it keeps the window free of any state but its
// top line.
#include "reading/notes_window.hpp"

#include "console/console.hpp"
#include "console/keys.hpp"
#include "reading/data_file.hpp"
#include "reading/notes_layout.hpp"
#include "screen/images/images.hpp"
#include "shell/themes.hpp"

namespace prism {

namespace {
constexpr int notes_frame_offset = 658;  // row 5, column 10
constexpr int notes_colour = 7;
constexpr int first_notes_row = 10;
constexpr int notes_column = 16;
}  // namespace

void show_coders_notes() {
    draw_image(NotesFrame(), notes_frame_offset);
    set_colour(notes_colour, 0);
    std::int16_t top_line = 0;
    for (;;) {
        for (int row = first_notes_row; row < first_notes_row + notes_window_rows; ++row) {
            read_note_line(notes_offset, top_line + row - first_notes_row);
            locate(row, notes_column);
            print(view(NoteLineBuffer()), newline);
        }
        offer_hot_areas(scrolling_areas("Coder's Notes", notes_window_rows));
        const auto key = next_key();
        if (key == key::down) {
            if (top_line < notes_last_top_line) ++top_line;
        } else if (key == key::up) {
            if (top_line > 0) --top_line;
        } else if (key == key::escape || key == key::enter) {
            draw_main_screen();
            return;
        }
    }
}

}  // namespace prism
