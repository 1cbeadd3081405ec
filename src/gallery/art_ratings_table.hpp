// The ten rated art pieces. Each is one 63-character record of fixed
// columns; the order of the records is the ranking.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace prism {

inline constexpr int art_record_count = 10;
inline constexpr int art_record_width = 63;
inline constexpr char tag_mark = '\x10';  // code page 437 right-pointing triangle

// Columns of an ArtRecord, from 1.
struct ArtRecordField {
    int first_column;
    int width;
};
inline constexpr ArtRecordField tag_field{1, 1};
inline constexpr ArtRecordField file_name_field{3, 14};
inline constexpr ArtRecordField artist_field{17, 16};
inline constexpr ArtRecordField title_field{33, 17};
inline constexpr ArtRecordField score_field{50, 3};
inline constexpr ArtRecordField start_field{53, 6};
inline constexpr ArtRecordField length_field{59, 5};
inline constexpr int list_line_width = 49;

using ArtRecord = std::string;  // always art_record_width characters

// One built-in piece, as the table is written.
struct ArtPiece {
    std::string_view file_name;
    std::string_view artist;
    std::string_view title;
    std::string_view score;
    std::int32_t start;   // from 0, in prism.dat
    std::int32_t length;  // bytes, a multiple of 160
    std::string_view source;  // the content file the issue builder takes it from
};

extern const std::array<ArtPiece, art_record_count> built_in_pieces;

struct ArtRatingsTableType {
    std::array<ArtRecord, art_record_count + 1> records;  // [0] unused: records count from 1
};
ArtRatingsTableType& ArtRatingsTable();

ArtRecord compose_art_record(const ArtPiece& piece);  // untagged

void reset_art_ratings_table();
// Record `index` (1..10) of the table: its line in the gallery list, its tag,
// and its fields as the viewer shows and reads them.
std::string list_line(int index);
bool is_piece_tagged(int index);
void tag_piece(int index);
void untag_piece(int index);
std::string piece_artist(int index);
std::string piece_title(int index);
std::string piece_score(int index);
std::int32_t piece_start(int index);
std::int32_t piece_length(int index);
std::int32_t piece_rows(int index);

}  // namespace prism
