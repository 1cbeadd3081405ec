// The ten rated pieces as written, and the fixed-column records the gallery
// reads and tags.
#include "gallery/art_ratings_table.hpp"

#include <charconv>

#include "reading/data_file.hpp"

namespace prism {

namespace {

// In file order the pieces are records 10, 1, 6, 8, 5, 7, 3, 4, 2, 9.
constexpr std::array<ArtPiece, art_record_count> pieces_as_written = {{
    {"NIGHTCTY.ANS", "Ravenwood", "Night City", "8.7", 296145, 16960, "piece01"},
    {"DRAGON.ANS", "Vex", "Dragon Coil", "8.7", 523345, 19520, "piece02"},
    {"DEEPSEA.ANS", "Lady Ink", "Into the Deep", "8.5", 445905, 56000, "piece03"},
    {"KINETIC.ANS", "Cobalt", "Kinetic Logo", "8.5", 501905, 21440, "piece04"},
    {"DESMOON.ANS", "Mirage", "Desert Moon", "8.4", 377905, 18720, "piece05"},
    {"SKULL.ANS", "Static", "Chrome Skull", "8.3", 313105, 24000, "piece06"},
    {"TOWER.ANS", "Nightjar", "The Tower", "8.3", 396625, 49280, "piece07"},
    {"FOREST.ANS", "Amber", "Forest Path", "8.3", 337105, 40800, "piece08"},
    {"SUNGRID.ANS", "Cobalt", "Sunset Grid", "8.3", 542865, 11840, "piece09"},
    {"FUSELOGO.ANS", "Vex", "Fuse Logo", "8.2", 276465, 19680, "piece10"},
}};

// Counts decimal digits by repeated division: 16960 goes through 1696, 169, 16 and 1, giving 5.
// Zero counts as one digit. A negative value would also give 1, so fits_its_record tests the sign
// of start and length before it relies on this count.
constexpr int digits_of(std::int32_t value) {
    int digits = 1;
    while (value >= 10) {
        value /= 10;
        ++digits;
    }
    return digits;
}

// A record is a fixed-column string: whatever does not fit its columns would
// shift every field after it, so the table is checked where it is written.
constexpr bool fits_its_record(const ArtPiece& piece) {
    // Text may be shorter than its columns because padding fills the rest, but the score must fill
    // its field exactly. A length has to be a whole number of screen rows, so that piece_rows
    // divides without a remainder.
    return static_cast<int>(piece.file_name.size()) <= file_name_field.width &&
           static_cast<int>(piece.artist.size()) <= artist_field.width &&
           static_cast<int>(piece.title.size()) <= title_field.width &&
           static_cast<int>(piece.score.size()) == score_field.width && piece.start >= 0 &&
           digits_of(piece.start) <= start_field.width && piece.length > 0 &&
           digits_of(piece.length) <= length_field.width && piece.length % screen_row_width == 0;
}
constexpr bool every_piece_fits() {
    for (const auto& piece : pieces_as_written)
        if (!fits_its_record(piece)) return false;
    return true;
}
// Evaluated while compiling, so a row in the table that is too long stops the build instead of
// giving a misaligned record.
static_assert(every_piece_fits(), "a built-in piece does not fit the record's columns");
// compose_art_record joins the parts end to end, while field() cuts them out by column number. The
// two agree only while there is no gap or overlap between neighbouring fields.
static_assert(artist_field.first_column == file_name_field.first_column + file_name_field.width &&
                  title_field.first_column == artist_field.first_column + artist_field.width &&
                  score_field.first_column == title_field.first_column + title_field.width &&
                  start_field.first_column == score_field.first_column + score_field.width &&
                  length_field.first_column == start_field.first_column + start_field.width &&
                  length_field.first_column + length_field.width - 1 == art_record_width,
              "the record's fields must follow one another to its last column");

// Records are numbered from 1 to art_record_count. The result is a reference into the shared
// table, so assigning through it changes what later reads see; an index outside the array throws
// std::out_of_range.
ArtRecord& record(int index) { return ArtRatingsTable().records.at(static_cast<std::size_t>(index)); }

// Cuts text that is too long and fills short text with spaces on the right, so the result is
// exactly width characters.
std::string padded(std::string_view text, int width) {
    std::string out(text.substr(0, static_cast<std::size_t>(width)));
    out.resize(static_cast<std::size_t>(width), ' ');
    return out;
}

// The value must not have more digits than width: the subtraction is unsigned and would wrap to a
// huge count. At a width of 6, 16960 becomes "016960".
std::string zero_padded(std::int32_t value, int width) {
    std::string digits = std::to_string(value);
    digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
    return digits;
}

// Field columns count from 1 and string positions from 0, hence the subtraction. Text comes back
// with its padding spaces still on it.
std::string field(int index, ArtRecordField f) {
    return record(index).substr(static_cast<std::size_t>(f.first_column - 1), static_cast<std::size_t>(f.width));
}

// std::from_chars skips no leading spaces, which is why numbers are stored with zeros in front. It
// reads them as decimal, and value stays 0 if no digits are found.
std::int32_t number_field(int index, ArtRecordField f) {
    const auto text = field(index, f);
    std::int32_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);  // the digits are zero-padded
    return value;
}

// Tagging touches column 1 and nothing else; .at() keeps an unset record
// (before the first reset) from being written past its end.
void set_tag(int index, char mark) { record(index).at(static_cast<std::size_t>(tag_field.first_column - 1)) = mark; }

}  // namespace

// Indexed from 0, unlike the records: element 0 is the source of record 1.
const std::array<ArtPiece, art_record_count> built_in_pieces = pieces_as_written;

// One table for the whole program, created at the first call and shared by every reader and
// tagger.
ArtRatingsTableType& ArtRatingsTable() {
    static ArtRatingsTableType table;
    return table;
}

// Every part must come out at exactly its field's width, since position depends only on what
// precedes it. The leading spaces leave a new record untagged.
ArtRecord compose_art_record(const ArtPiece& piece) {
    // Column 1 is the tag, column 2 a space between it and the file name.
    return std::string(static_cast<std::size_t>(file_name_field.first_column - 1), ' ') +
           padded(piece.file_name, file_name_field.width) + padded(piece.artist, artist_field.width) +
           padded(piece.title, title_field.width) + padded(piece.score, score_field.width) +
           zero_padded(piece.start, start_field.width) + zero_padded(piece.length, length_field.width);
}

// Replaces whole records, so any tags are lost. Run it before reading fields or tagging; record 10
// comes from element 9.
void reset_art_ratings_table() {
    for (int i = 1; i <= art_record_count; ++i) record(i) = compose_art_record(built_in_pieces[static_cast<std::size_t>(i - 1)]);
}

// The line begins at column 1, so it includes the tag mark.
std::string list_line(int index) { return record(index).substr(0, list_line_width); }
bool is_piece_tagged(int index) { return record(index).at(static_cast<std::size_t>(tag_field.first_column - 1)) == tag_mark; }
void tag_piece(int index) { set_tag(index, tag_mark); }
void untag_piece(int index) { set_tag(index, ' '); }
std::string piece_artist(int index) { return field(index, artist_field); }
std::string piece_title(int index) { return field(index, title_field); }
std::string piece_score(int index) { return field(index, score_field); }
std::int32_t piece_start(int index) { return number_field(index, start_field); }
std::int32_t piece_length(int index) { return number_field(index, length_field); }
// Derived from the stored length on each call; the record has no column for it.
std::int32_t piece_rows(int index) { return piece_length(index) / screen_row_width; }

}  // namespace prism
