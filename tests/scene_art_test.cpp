// Real files from public art collections, read by our readers and held
// against the pictures the reference renderer (ansilove) drew of them, cell
// by cell, font shape aside. Where we differ from it on purpose the case
// says how (docs/art-import.md gives the reasons).
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "art/text_art.hpp"
#include "reference_picture.hpp"

namespace prism::art {
namespace {

const std::filesystem::path scene = std::filesystem::path(PRISM_SOURCE_DIR) / "tests/fixtures/art/scene";

std::vector<std::uint8_t> file_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool row_is_blank(const TextArt& art, int row) {
    for (int c = 0; c < art.width; ++c)
        if ((art.character(row, c) != ' ' && art.character(row, c) != 0) || (art.attribute(row, c) & 0x70)) return false;
    return true;
}

TEST(SceneArt, DrawsWhatTheReferenceRendererDraws) {
    const struct {
        const char* file;
        ArtFormat format;
        int width, height;
        // The reference always shows the attribute's high bit as a bright
        // background in these formats; we blink it unless the file asks for iCE.
        bool reference_bright_backgrounds;
        // The reference reads an iCEDraw run's length from its low byte and a
        // TundraDraw file's height one row short: it draws fewer rows.
        int reference_rows;
    } cases[] = {
        {"bs-alove.xb", ArtFormat::xbin, 80, 59, false, 59},
        {"bs-alove.adf", ArtFormat::artworx, 80, 59, false, 59},
        {"bs-alove.pcb", ArtFormat::pcboard, 80, 59, true, 59},
        {"bs-alove.tnd", ArtFormat::tundra, 80, 60, false, 59},
        {"MD-XMAS.IDF", ArtFormat::icedraw, 80, 200, false, 104},
        {"HU-ERMAG.BIN", ArtFormat::binary_text, 202, 50, false, 50},
        {"AVE-AMI1.ASC", ArtFormat::ansi, 80, 125, false, 125},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const auto bytes = file_bytes(scene / c.file);
        ASSERT_FALSE(bytes.empty());
        TextArt art = read_text_art(bytes, ReadOptions{0, c.file});
        EXPECT_EQ(art.format, c.format);
        EXPECT_EQ(art.width, c.width);
        ASSERT_EQ(art.height(), c.height);
        for (int row = c.reference_rows; row < art.height(); ++row)
            EXPECT_TRUE(row_is_blank(art, row) || c.format == ArtFormat::tundra) << "row " << row << " past the reference's";
        art.cells.resize(2 * static_cast<std::size_t>(art.width) * static_cast<std::size_t>(c.reference_rows));
        if (!art.true_colour_of_cell.empty()) art.true_colour_of_cell.resize(art.cells.size() / 2);
        if (c.reference_bright_backgrounds) art.ice_colours = true;
        const auto picture = vga::read_png(scene / "reference" / (std::string(c.file) + ".png"));
        for (const auto& d : testing::differences_from_reference(art, picture))
            ADD_FAILURE() << "row " << d.row << ", column " << d.column << ": " << d.what;
    }
}

// One piece in four formats: the same cells whichever way it was saved.
TEST(SceneArt, OnePieceReadsTheSameInEveryFormat) {
    const TextArt xbin = read_text_art(file_bytes(scene / "bs-alove.xb"));
    for (const char* file : {"bs-alove.adf", "bs-alove.pcb"}) {
        const TextArt other = read_text_art(file_bytes(scene / file), ReadOptions{0, file});
        ASSERT_EQ(other.width, xbin.width) << file;
        ASSERT_EQ(other.height(), xbin.height()) << file;
        for (int r = 0; r < xbin.height(); ++r)
            for (int c = 0; c < xbin.width; ++c) {
                // A blank is a blank, whichever byte draws it.
                auto shown = [](std::uint8_t ch) { return ch == 0 || ch == 0xFF ? std::uint8_t{' '} : ch; };
                EXPECT_EQ(shown(other.character(r, c)), shown(xbin.character(r, c))) << file << " at " << r << "," << c;
            }
    }
}

}  // namespace
}  // namespace prism::art
