// The art ratings table: the fixed columns of its records, tagging, and where
// the pieces lie in prism.dat.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "gallery/art_ratings_table.hpp"
#include "reading/data_file.hpp"

namespace prism {
namespace {

// Checks the ratings table both as text and through the functions that read fields from it.
// Records are numbered from 1, and tagging writes into the record text itself, so the table is
// state shared by the tests; SetUp resets it to keep a tag from leaking into the next test. The
// last test follows the start and length fields through the data file and compares them with
// built_in_pieces.
class ArtRatingsTableTest : public ::testing::Test {
protected:
    void SetUp() override { reset_art_ratings_table(); }
};

TEST_F(ArtRatingsTableTest, RecordsHaveTheirFixedColumns) {
    // Column by column: tag, space, file name, artist, title, score, start, length.
    EXPECT_EQ(ArtRatingsTable().records[3], "  DEEPSEA.ANS   Lady Ink        Into the Deep    8.544590556000");
    EXPECT_EQ(ArtRatingsTable().records[9], "  SUNGRID.ANS   Cobalt          Sunset Grid      8.354286511840");
    for (int j = 1; j <= art_record_count; ++j) {
        EXPECT_EQ(ArtRatingsTable().records[static_cast<std::size_t>(j)].size(), 63u) << j;
        // The list line is the record without its last 14 columns, the 3 + 6 + 5 of the three
        // numbers.
        EXPECT_EQ(list_line(j), ArtRatingsTable().records[static_cast<std::size_t>(j)].substr(0, 49)) << j;
        EXPECT_FALSE(is_piece_tagged(j)) << j;
    }
    EXPECT_EQ(piece_artist(3), "Lady Ink        ");
    EXPECT_EQ(piece_title(3), "Into the Deep    ");
    EXPECT_EQ(piece_score(3), "8.5");
    EXPECT_EQ(piece_start(3), 445905);
    EXPECT_EQ(piece_length(3), 56000);
    // 56000 bytes at 160 a row.
    EXPECT_EQ(piece_rows(3), 350);
    // Row k of a piece is read at start + 160 k + 1.
    EXPECT_EQ(record_position(piece_start(3), screen_row_width, 0), 445906);
    // The last row has k = 349: 445905 + 55840 + 1.
    EXPECT_EQ(record_position(piece_start(3), screen_row_width, piece_rows(3) - 1), 501746);
}

TEST_F(ArtRatingsTableTest, TaggingChangesColumnOneOnly) {
    // A copy, so the tagging below cannot change what the records are compared with.
    const auto before = ArtRatingsTable().records;
    tag_piece(6);
    EXPECT_TRUE(is_piece_tagged(6));
    const auto& tagged = ArtRatingsTable().records[6];
    EXPECT_EQ(tagged[0], '\x10');
    EXPECT_EQ(tagged.substr(1), before[6].substr(1));
    EXPECT_EQ(list_line(6).substr(0, 2), "\x10 ");
    EXPECT_EQ(list_line(6).substr(2), before[6].substr(2, 47));
    EXPECT_EQ(piece_start(6), 313105);  // the numbers still read the same
    EXPECT_EQ(piece_rows(6), 150);
    for (int j = 1; j <= art_record_count; ++j) {
        if (j == 6) continue;
        EXPECT_EQ(ArtRatingsTable().records[static_cast<std::size_t>(j)], before[static_cast<std::size_t>(j)]) << j;
    }
    tag_piece(6);  // tagging twice is still one mark
    untag_piece(6);
    EXPECT_FALSE(is_piece_tagged(6));
    EXPECT_EQ(ArtRatingsTable().records, before);
}

TEST_F(ArtRatingsTableTest, ResetUntagsEverything) {
    for (int j = 1; j <= art_record_count; ++j) tag_piece(j);
    reset_art_ratings_table();
    for (int j = 1; j <= art_record_count; ++j) EXPECT_FALSE(is_piece_tagged(j)) << j;
}

TEST_F(ArtRatingsTableTest, PiecesTileTheirPartOfTheFileInOrder) {
    std::vector<int> by_start;
    for (int j = 1; j <= art_record_count; ++j) by_start.push_back(j);
    // File order is not record order, so the pieces are sorted by start before their ends are
    // compared.
    std::sort(by_start.begin(), by_start.end(), [](int a, int b) { return piece_start(a) < piece_start(b); });
    EXPECT_EQ(by_start, (std::vector<int>{10, 1, 6, 8, 5, 7, 3, 4, 2, 9}));
    // Each piece must begin where the previous one ended, which rules out gaps and overlaps.
    // Record 9 closes the run: 542865 + 11840 = 554705.
    std::int32_t next = 276465;
    for (int j : by_start) {
        EXPECT_EQ(piece_start(j), next) << "record " << j << " does not start where the one before it ends";
        EXPECT_EQ(piece_length(j) % screen_row_width, 0) << j;
        EXPECT_EQ(piece_rows(j) * screen_row_width, piece_length(j)) << j;
        next = piece_start(j) + piece_length(j);
    }
    EXPECT_EQ(next, 554705);
    EXPECT_LE(next, data_file_minimum_size);
    // The records are what the issue builder writes from.
    for (int j = 1; j <= art_record_count; ++j) {
        // The built-in array counts from 0, the records from 1.
        const auto& piece = built_in_pieces[static_cast<std::size_t>(j - 1)];
        EXPECT_EQ(piece_start(j), piece.start) << j;
        EXPECT_EQ(piece_length(j), piece.length) << j;
    }
}

}  // namespace
}  // namespace prism
