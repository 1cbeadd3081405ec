// The SAUCE record: 128 bytes at the very end of a file, "SAUCE00" first,
// optionally preceded by a comment block ("COMNT" and 64-byte lines).
#include <cstring>

#include "art/artsource.hpp"

namespace prism::art {
namespace {

constexpr std::size_t record_size = 128;
constexpr std::size_t comment_line_size = 64;
// The terminating zero is not part of the id in the file, hence the "sizeof - 1" wherever the ids
// are compared.
constexpr char record_id[] = "SAUCE00";
constexpr char comment_id[] = "COMNT";

// Field offsets inside the record.
constexpr std::size_t title_at = 7, title_size = 35;
constexpr std::size_t author_at = 42, author_size = 20;
constexpr std::size_t group_at = 62, group_size = 20;
constexpr std::size_t date_at = 82, date_size = 8;
constexpr std::size_t file_size_at = 90;
constexpr std::size_t data_type_at = 94, file_type_at = 95;
constexpr std::size_t tinfo1_at = 96, tinfo2_at = 98, tinfo3_at = 100, tinfo4_at = 102;
constexpr std::size_t comments_at = 104, flags_at = 105;

// Fields have a fixed size and no terminator; the padding, spaces or zeros, is cut from the end
// only.
std::string text_field(const std::uint8_t* record, std::size_t at, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(record + at), size);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.pop_back();
    return text;
}

// Built byte by byte, low byte first, so neither alignment nor the machine's byte order matters.
std::uint16_t u16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t u32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) | (static_cast<std::uint32_t>(p[2]) << 16) |
           (static_cast<std::uint32_t>(p[3]) << 24);
}

}  // namespace

// Returns nothing if the file is shorter than a record or the id is not exactly 128 bytes from the
// end. Otherwise content_size tells callers how many leading bytes are art; an end-of-file byte
// before the record is still counted in it.
std::optional<Sauce> read_sauce(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < record_size) return std::nullopt;
    const std::uint8_t* record = bytes.data() + bytes.size() - record_size;
    if (std::memcmp(record, record_id, sizeof record_id - 1) != 0) return std::nullopt;

    Sauce sauce;
    sauce.title = text_field(record, title_at, title_size);
    sauce.author = text_field(record, author_at, author_size);
    sauce.group = text_field(record, group_at, group_size);
    sauce.date = text_field(record, date_at, date_size);
    // Kept as the record states it; content_size is worked out from the real length instead.
    sauce.file_size = u32(record + file_size_at);
    sauce.data_type = record[data_type_at];
    sauce.file_type = record[file_type_at];
    sauce.tinfo1 = u16(record + tinfo1_at);
    sauce.tinfo2 = u16(record + tinfo2_at);
    sauce.tinfo3 = u16(record + tinfo3_at);
    sauce.tinfo4 = u16(record + tinfo4_at);
    sauce.comment_lines = record[comments_at];
    sauce.flags = record[flags_at];

    sauce.content_size = bytes.size() - record_size;
    // The comment block counts only where it really is; a wrong count in the
    // record leaves the art as it is.
    const std::size_t block = sizeof comment_id - 1 + comment_line_size * sauce.comment_lines;
    // The size test must come first: with a block larger than the content, the subtraction would
    // wrap around and the comparison would read outside the file. Two comment lines make a block
    // of 5 + 2 * 64 = 133 bytes.
    if (sauce.comment_lines > 0 && sauce.content_size >= block &&
        std::memcmp(bytes.data() + sauce.content_size - block, comment_id, sizeof comment_id - 1) == 0) {
        sauce.content_size -= block;
        // content_size has just been reduced, so it is now the offset of "COMNT", and the first
        // line starts 5 bytes after it.
        const std::uint8_t* lines = bytes.data() + sauce.content_size + sizeof comment_id - 1;
        for (std::size_t line = 0; line < sauce.comment_lines; ++line)
            sauce.comments.push_back(text_field(lines, line * comment_line_size, comment_line_size));
    }
    return sauce;
}

}  // namespace prism::art
