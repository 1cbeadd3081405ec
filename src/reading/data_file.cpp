/*
 * Each record kind has one static buffer, which its read function overwrites, so a record must be
 * used before the next read of that kind.
 */
#include "reading/data_file.hpp"

#include "console/console.hpp"

namespace prism {

TextLine& TextLineBuffer() {
    static TextLine buffer{};
    return buffer;
}
NoteLine& NoteLineBuffer() {
    static NoteLine buffer{};
    return buffer;
}
ScreenRow& ScreenRowBuffer() {
    static ScreenRow buffer{};
    return buffer;
}

void read_text_line(std::int32_t block_offset, std::int32_t line) {
    read_at(data_file_number, record_position(block_offset, text_line_width, line), TextLineBuffer());
}
void read_note_line(std::int32_t block_offset, std::int32_t line) {
    read_at(data_file_number, record_position(block_offset, note_line_width, line), NoteLineBuffer());
}
void read_screen_row(std::int32_t block_offset, std::int32_t row) {
    read_at(data_file_number, record_position(block_offset, screen_row_width, row), ScreenRowBuffer());
}

}  // namespace prism
