#include "gallery/art_ratings_table.hpp"

#include <charconv>

namespace prism {

// In file order the pieces are records 10, 1, 6, 8, 5, 7, 3, 4, 2, 9.
const std::array<ArtPiece, art_record_count> built_in_pieces = {{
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

namespace {

std::string padded(std::string_view text, int width) {
    std::string out(text.substr(0, static_cast<std::size_t>(width)));
    out.resize(static_cast<std::size_t>(width), ' ');
    return out;
}

std::string field(int index, ArtRecordField f) {
    return ArtRatingsTable().records.at(static_cast<std::size_t>(index))
        .substr(static_cast<std::size_t>(f.first_column - 1), static_cast<std::size_t>(f.width));
}

std::int32_t number_field(int index, ArtRecordField f) {
    const auto text = field(index, f);
    std::int32_t value = 0;
    const auto first = text.find_first_not_of(' ');
    if (first != std::string::npos) std::from_chars(text.data() + first, text.data() + text.size(), value);
    return value;
}

void set_tag(int index, char mark) { ArtRatingsTable().records.at(static_cast<std::size_t>(index))[0] = mark; }

}  // namespace

ArtRatingsTableType& ArtRatingsTable() {
    static ArtRatingsTableType table;
    return table;
}

ArtRecord compose_art_record(const ArtPiece& piece) {
    std::string start_digits = std::to_string(piece.start);
    std::string length_digits = std::to_string(piece.length);
    start_digits.insert(0, static_cast<std::size_t>(start_field.width) - start_digits.size(), '0');
    length_digits.insert(0, static_cast<std::size_t>(length_field.width) - length_digits.size(), '0');
    return "  " + padded(piece.file_name, file_name_field.width) + padded(piece.artist, artist_field.width) +
           padded(piece.title, title_field.width) + padded(piece.score, score_field.width) + start_digits +
           length_digits;
}

void reset_art_ratings_table() {
    for (int i = 1; i <= art_record_count; ++i)
        ArtRatingsTable().records[static_cast<std::size_t>(i)] = compose_art_record(built_in_pieces[static_cast<std::size_t>(i - 1)]);
}

std::string list_line(int index) { return ArtRatingsTable().records.at(static_cast<std::size_t>(index)).substr(0, list_line_width); }
bool is_tagged(int index) { return ArtRatingsTable().records.at(static_cast<std::size_t>(index))[0] == tag_mark; }
void tag(int index) { set_tag(index, tag_mark); }
void untag(int index) { set_tag(index, ' '); }
std::string artist(int index) { return field(index, artist_field); }
std::string title(int index) { return field(index, title_field); }
std::string score(int index) { return field(index, score_field); }
std::int32_t start(int index) { return number_field(index, start_field); }
std::int32_t length(int index) { return number_field(index, length_field); }
std::int32_t rows(int index) { return length(index) / 160; }

}  // namespace prism
