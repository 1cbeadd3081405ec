// The console's screen side: the model, colour, cursor and printing.
#include "console/console.hpp"

#include <algorithm>

#include "console/console_state.hpp"
#include "console/vga/vga.hpp"

namespace prism {

namespace detail {
ConsoleState& console_state() {
    static ConsoleState state;
    return state;
}
}  // namespace detail

using detail::console_state;

void attach_platform(Platform& platform) {
    // Files go first, because the assignment below replaces open_files and the descriptors in it
    // would be lost without being closed. The platform is kept by pointer, so it must outlive its
    // use here.
    close_all_files();
    auto& state = console_state();
    state = detail::ConsoleState{};
    state.platform = &platform;
    state.model.dac = standard_dac();
}

Platform& platform() {
    auto* platform = console_state().platform;
    if (platform == nullptr) throw ConsoleFailure("Device unavailable");
    return *platform;
}

Model& model() { return console_state().model; }
ScreenBuffer& screen_buffer() { return console_state().model.cells; }
void present() { platform().present(console_state().model); }
void set_ice_colours(bool on) { console_state().model.ice_colours = on; }

void set_colour(int foreground, int background) {
    auto& state = console_state();
    // `keep` has to be tested before the mask, since -1 & 0x0F would come out as colour 15. Other
    // values are cut to range: background 9 becomes 1.
    if (foreground != keep) state.foreground = foreground & 0x0F;
    if (background != keep) state.background = background & 0x07;
}

int current_foreground() { return console_state().foreground; }
int current_background() { return console_state().background; }

void locate(int row, int column, int cursor_visible) {
    auto& m = console_state().model;
    if (row != keep) m.cursor_row = std::clamp(row, 1, screen_rows);
    if (column != keep) m.cursor_column = std::clamp(column, 1, screen_columns);
    if (cursor_visible != keep) m.cursor_visible = cursor_visible != 0;
    // Moving the cursor cancels a scroll that is still owed from the bottom right corner; changing
    // only its visibility leaves that scroll due.
    if (row != keep || column != keep) console_state().wrap_pending = false;
}

int cursor_row() { return console_state().model.cursor_row; }
int cursor_column() { return console_state().model.cursor_column; }

static std::uint8_t text_attribute() {
    const auto& state = console_state();
    // Background in the high four bits, foreground in the low four: 14 on 1 gives 30. As
    // set_colour holds the background to 0..7, the top bit stays clear for colours set through it.
    return static_cast<std::uint8_t>(state.background * 16 + state.foreground);
}

void clear_screen() {
    auto& m = console_state().model;
    const auto attribute = text_attribute();
    for (int cell = 0; cell < screen_bytes; cell += 2) {
        m.cells[cell] = ' ';
        m.cells[cell + 1] = attribute;
    }
    m.cursor_row = 1;
    m.cursor_column = 1;
    console_state().wrap_pending = false;
}

// Text that runs off the bottom row scrolls the screen, as a teletype does;
// the magazine itself never lets it happen.
static void scroll_for_text() {
    auto& cells = console_state().model.cells;
    // Source and destination overlap. Copying forwards is right here because the destination
    // starts before the source.
    std::copy(cells.begin() + row_bytes, cells.end(), cells.begin());
    const auto attribute = text_attribute();
    // The freed bottom row takes the current drawing colours, not those of the row that moved up.
    for (int cell = screen_bytes - row_bytes; cell < screen_bytes; cell += 2) {
        cells[cell] = ' ';
        cells[cell + 1] = attribute;
    }
    platform().scroll_hint(1, screen_rows, true);
}

static void advance_line() {
    auto& m = console_state().model;
    m.cursor_column = 1;
    if (m.cursor_row < screen_rows)
        ++m.cursor_row;
    else
        scroll_for_text();
}

static void put_character(std::uint8_t character) {
    auto& state = console_state();
    auto& m = state.model;
    // The scroll owed by the previous character is paid here, before the cell offset is worked
    // out, so this character lands in column 1 of the fresh bottom row.
    if (state.wrap_pending) {
        state.wrap_pending = false;
        advance_line();
    }
    const auto offset = cell_offset(m.cursor_row - 1, m.cursor_column - 1);
    m.cells[offset] = character;
    m.cells[offset + 1] = text_attribute();
    // Column 80 wraps at once on the upper rows. In the bottom row the cursor stays put and the
    // scroll is put off, so a full 80x25 screen can be printed without losing its top row.
    if (m.cursor_column < screen_columns) {
        ++m.cursor_column;
    } else if (m.cursor_row < screen_rows) {
        m.cursor_column = 1;
        ++m.cursor_row;
    } else {
        state.wrap_pending = true;
    }
}

void print(std::string_view text, Terminator terminator) {
    // Each byte fills a cell, control codes included: a line feed inside the text is stored as a
    // character and moves to no new line.
    for (char character : text) put_character(static_cast<std::uint8_t>(character));
    if (terminator == newline) {
        // The newline itself does the scroll that was owed. Left set, the flag would make the next
        // character scroll a second time.
        console_state().wrap_pending = false;
        advance_line();
    }
}

void print_number(double number, Terminator terminator) { print(format_number(number), terminator); }

void print_using(std::string_view format, long value) { print(format_using(format, value), semicolon); }

}  // namespace prism
