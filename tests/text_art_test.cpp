// The scene's formats as cells: which format a file is taken for, what a
// broken SAUCE record may and may not do, and each reader's own features
// (palettes, fonts, compression, @X codes, 24-bit colours), over small files
// made here byte by byte.
#include <gtest/gtest.h>

#include <string>

#include "art/ansi_stream.hpp"
#include "art/text_art.hpp"
#include "sauce_record.hpp"

namespace prism::art {
namespace {

using testing::bytes_of;
using testing::sauce;

// Builds the string from an initializer list of chars, so zero bytes are kept where a C string
// would end at them: 80 gives 50 00. Bits above the low sixteen are dropped.
std::string u16le(int v) { return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)}; }
// The high byte goes first, the reverse of u16le: 0x123456 gives 00 12 34 56. The Tundra streams
// below use it for rows, columns and colours alike.
std::string u32be(std::uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>((v >> 16) & 0xFF), static_cast<char>((v >> 8) & 0xFF), static_cast<char>(v & 0xFF)};
}

// Eleven bytes: the five of the id, two sizes of two bytes, the font height and the flags. The
// flags only promise sections, so a caller must append what they announce in the order palette,
// font, cells. The tests use 1 for a palette, 2 for a font, 4 for compression and 8 for non-blink.
std::string xbin_header(int width, int height, int font_height, int flags) {
    return std::string("XBIN\x1a") + u16le(width) + u16le(height) + static_cast<char>(font_height) + static_cast<char>(flags);
}

// A palette whose entry n is (n, 2n, 63-n): every colour its own.
std::string numbered_palette(int entries) {
    std::string out;
    // The mask keeps the doubled component within six bits: entry 56 gives 112 & 63 = 48. The
    // first component is n itself, which keeps the entries distinct, and 63 - n stays non-negative
    // as long as there are at most 64 entries.
    for (int n = 0; n < entries; ++n) out += {static_cast<char>(n), static_cast<char>((2 * n) & 63), static_cast<char>(63 - n)};
    return out;
}

// A font whose glyph g has every row equal to g (so it can be recognised).
std::string numbered_font(int glyphs, int height) {
    std::string out;
    // Glyphs lie one after another, `height` bytes each, so row r of glyph g is at g * height + r.
    // With 8 rows, glyph 65 fills bytes 520 to 527.
    for (int g = 0; g < glyphs; ++g) out += std::string(static_cast<std::size_t>(height), static_cast<char>(g));
    return out;
}

// One version byte, 64 palette entries (192 bytes) and 256 glyphs of 16 rows (4096 bytes) come
// first, so the cells start at byte 4289.
std::string artworx(const std::string& pairs) { return std::string(1, '\x01') + numbered_palette(64) + numbered_font(256, 16) + pairs; }

// The header stores the last column and not the width, so 80 is written as 79. Font and palette
// come after the cell data, taking the last 4096 + 48 bytes of the file, and the data therefore
// ends where they begin.
std::string icedraw(int width, const std::string& data) {
    // The literal is split after \x04 because a hex escape takes in all hex digits that follow,
    // and would swallow the 1.
    return std::string("\x04" "1.4") + u16le(0) + u16le(0) + u16le(width - 1) + u16le(0) + data + numbered_font(256, 16) +
           numbered_palette(16);
}

std::string tundra(const std::string& stream) { return std::string("\x18TUNDRA24") + stream; }

// The default name has no extension, so the format has to come from the bytes. Zero columns means
// that no width was asked for, which leaves it to SAUCE, the format or a guess.
TextArt read(const std::string& bytes, const std::string& name = "piece", int columns = 0) {
    const auto data = bytes_of(bytes);
    return read_text_art(data, ReadOptions{columns, name});
}

// The cells of a row as characters, then their attributes.
std::string row_text(const TextArt& art, int row) {
    // The result is art.width characters long with trailing blanks included, so a row of four
    // cells holding one letter reads "E   ". Tests on 80-column pieces cut it with substr before
    // comparing.
    std::string out;
    for (int c = 0; c < art.width; ++c) out += static_cast<char>(art.character(row, c));
    return out;
}

TEST(TextArtFormat, IsTakenFromTheContentThenTheName) {
    const std::string pairs = std::string("A\x07" "B\x1f", 4);
    // Several rows share their bytes and differ in one thing, to show what decides. The four bytes
    // of `pairs` are BinaryText as x.bin, but ANSI once a SAUCE record of type 1, 1 follows. An
    // Artworx file with just those four bytes has the .adf name to support it, while the one
    // without an extension carries 100 bytes of raw pairs.
    const struct {
        const char* what;
        std::string bytes;
        std::string name;
        ArtFormat format;
    } cases[] = {
        {"ANSI escapes under any name", "\x1b[1;31mHi\r\n", "LOGO.CIA", ArtFormat::ansi},
        {"plain text is ANSI", "Hello, world\r\n", "README.NFO", ArtFormat::ansi},
        {"FILE_ID.DIZ is ANSI", "Some text", "FILE_ID.DIZ", ArtFormat::ansi},
        {"an XBin id wins over the name", xbin_header(2, 1, 16, 0) + pairs, "x.ans", ArtFormat::xbin},
        {"an iCEDraw header", icedraw(80, "A\x07"), "picture", ArtFormat::icedraw},
        {"a TundraDraw header", tundra("Hi"), "x.txt", ArtFormat::tundra},
        {"@X codes are PCBoard", "@X1FHello@X07", "welcome", ArtFormat::pcboard},
        {"@X codes among escapes are PCBoard", "\x1b[2J@X0EHi", "x.ans", ArtFormat::pcboard},
        {"SAUCE's BinaryText type", pairs + sauce(0, 0, 5, 1), "x.ans", ArtFormat::binary_text},
        {"SAUCE's PCBoard type", "Hi" + sauce(80, 0, 1, 4), "x", ArtFormat::pcboard},
        {"SAUCE's ANSI type over raw-looking bytes", pairs + sauce(80, 0, 1, 1), "x.bin", ArtFormat::ansi},
        {"raw pairs without a name are BinaryText", std::string(200, '\x07'), "noname", ArtFormat::binary_text},
        {".bin with raw pairs", pairs, "x.bin", ArtFormat::binary_text},
        {".bin that is ANSI after all", "\x1b[31mHi there\r\n", "x.BIN", ArtFormat::ansi},
        {"Artworx by its header and name", artworx(pairs), "x.adf", ArtFormat::artworx},
        {"Artworx by its header and raw pairs", artworx(std::string(100, '\x07')), "x", ArtFormat::artworx},
        {"empty is ANSI", "", "x", ArtFormat::ansi},
    };
    // The row's description is printed on a failure, and EXPECT lets the remaining rows run.
    for (const auto& c : cases) EXPECT_EQ(detect_format(bytes_of(c.bytes), c.name), c.format) << c.what;
}

TEST(TextArtSauce, SizesThatCannotBeRightAreIgnoredAndSaid) {
    const std::string row80(80, 'x');
    // A width is refused either for being over the limit or for being more than the bytes can
    // fill. 1001 is refused even with 5000 characters to draw, and 8272 because the file draws
    // just 80. For BinaryText the width is twice the file type: 101 means 202 columns, and 808
    // bytes are two such rows, while 200 means 400 columns and 40 bytes are only 20 cells.
    const struct {
        const char* what;
        std::string bytes;
        int width;
        bool noted;
    } cases[] = {
        {"a width of thousands for a small ANSI", row80 + "\r\n" + sauce(8272), 80, true},
        {"a wide ANSI that the bytes can fill", std::string(300, 'x') + sauce(160), 160, false},
        {"no width: 80", "Hi" + sauce(0), 80, false},
        {"a width past the most a stream may have", std::string(5000, 'x') + sauce(1001), 80, true},
        {"BinaryText width from its file type", std::string(4 * 202, '\x07') + sauce(0, 0, 5, 101), 202, false},
        {"BinaryText wider than its bytes: guessed", std::string(40, '\x07') + sauce(0, 0, 5, 200), 80, true},
    };
    for (const auto& c : cases) {
        const TextArt art = read(c.bytes, "x");
        EXPECT_EQ(art.width, c.width) << c.what;
        // Zero means that SAUCE gives no width, so falling back to 80 there must leave no note. A
        // note is expected just where a stated width was turned down.
        EXPECT_EQ(!art.notes.empty(), c.noted) << c.what;
    }
}

TEST(TextArtSauce, FlagsAskForTheCard) {
    // The flags are a bit field: 1 is iCE colours, 2 and 4 choose the letter spacing, 8 and 16 the
    // aspect ratio. The last row sets one of each, 16 + 4 + 1 = 21, to show that they are read
    // independently.
    const struct {
        const char* what;
        std::uint8_t flags;
        bool ice;
        LetterSpacing spacing;
        AspectRatio aspect;
    } cases[] = {
        {"nothing asked", 0, false, LetterSpacing::unspecified, AspectRatio::unspecified},
        {"iCE colours", 1, true, LetterSpacing::unspecified, AspectRatio::unspecified},
        {"8-pixel letters", 2, false, LetterSpacing::eight_pixels, AspectRatio::unspecified},
        {"9-pixel letters", 4, false, LetterSpacing::nine_pixels, AspectRatio::unspecified},
        {"legacy aspect", 8, false, LetterSpacing::unspecified, AspectRatio::legacy},
        {"square pixels, 9 pixels, iCE", 16 | 4 | 1, true, LetterSpacing::nine_pixels, AspectRatio::square},
    };
    for (const auto& c : cases) {
        std::string tail = sauce(80, c.flags);
        // The font name is the last 22 bytes of a SAUCE record. Seven bytes are replaced by seven,
        // so the record keeps its length and is still found at the end of the file.
        tail.replace(tail.size() - 22, 7, "IBM VGA");
        const TextArt art = read("Hi" + tail);
        EXPECT_EQ(art.ice_colours, c.ice) << c.what;
        EXPECT_EQ(art.letter_spacing, c.spacing) << c.what;
        EXPECT_EQ(art.aspect_ratio, c.aspect) << c.what;
        EXPECT_EQ(art.font_name, "IBM VGA") << c.what;
    }
}

TEST(TextArtXbin, PaletteFontCompressionAndBlink) {
    // Two rows of three cells: "ABC" in 0x1F, "DDD" in 0x07.
    const std::string raw = std::string("A\x1f" "B\x1f" "C\x1f" "D\x07" "D\x07" "D\x07", 12);
    // In a compressed picture the top two bits of a count byte give the kind of run and the low
    // six its length less one. 0x81 is two cells sharing an attribute, stored as 1F and then B, C.
    // 0x42 is three cells sharing a character, stored as D and then three attributes. 0xC5 repeats
    // one whole pair six times, which fills both rows, and 0xFF asks for 64 cells where the
    // picture has three.
    const struct {
        const char* what;
        std::string bytes;
        bool palette, font, ice;
        std::string row0, row1;
    } cases[] = {
        {"raw cells", xbin_header(3, 2, 16, 0) + raw, false, false, false, "ABC", "DDD"},
        {"non-blink", xbin_header(3, 2, 16, 8) + raw, false, false, true, "ABC", "DDD"},
        {"its own palette", xbin_header(3, 2, 16, 1) + numbered_palette(16) + raw, true, false, false, "ABC", "DDD"},
        {"its own font", xbin_header(3, 2, 8, 2) + numbered_font(256, 8) + raw, false, true, false, "ABC", "DDD"},
        // Compressed: no compression for 1 pair, character run, attribute run, both.
        {"every kind of run", xbin_header(3, 2, 16, 4) + std::string("\x00" "A\x1f", 3) + std::string("\x81" "\x1f" "BC", 4) +
                                  std::string("\x42" "D\x07\x07\x07", 5),
         false, false, false, "ABC", "DDD"},
        {"a run of both repeats the pair", xbin_header(3, 2, 16, 4) + std::string("\xc5" "Z\x2a", 3), false, false, false, "ZZZ", "ZZZ"},
        {"a run longer than the picture stops at its end", xbin_header(3, 1, 16, 4) + std::string("\xff" "Q\x01", 3), false, false, false,
         "QQQ", ""},
    };
    for (const auto& c : cases) {
        const TextArt art = read(c.bytes, "x.xb");
        // ASSERT ends the test here, since the checks below mean nothing for another format. The
        // height is asserted for a like reason: row_text must not be asked for a row that is not
        // there.
        ASSERT_EQ(art.format, ArtFormat::xbin) << c.what;
        EXPECT_EQ(art.width, 3) << c.what;
        EXPECT_EQ(art.palette.has_value(), c.palette) << c.what;
        EXPECT_EQ(art.font != nullptr, c.font) << c.what;
        EXPECT_EQ(art.ice_colours, c.ice) << c.what;
        ASSERT_GE(art.height(), 1) << c.what;
        EXPECT_EQ(row_text(art, 0), c.row0) << c.what;
        // An empty row1 marks the one-row picture, so its second row is not looked at.
        if (!c.row1.empty()) {
            ASSERT_EQ(art.height(), 2) << c.what;
            EXPECT_EQ(row_text(art, 1), c.row1) << c.what;
        }
    }
    const TextArt with_palette = read(xbin_header(3, 2, 16, 1) + numbered_palette(16) + raw);
    // The table checks only that a palette is present, and this its content. Entry 5 is (5, 10, 63
    // - 5), so XBin palette entries go to the colours of the same number, unlike Artworx below.
    EXPECT_EQ((*with_palette.palette)[5], (DacEntry{5, 10, 58}));
    const TextArt with_font = read(xbin_header(3, 2, 8, 2) + numbered_font(256, 8) + raw);
    EXPECT_EQ(with_font.font->height, 8);
    // Row 3 of glyph 65 in a font of 8-byte glyphs. A reader that assumed 16 rows would find
    // another glyph's value here.
    EXPECT_EQ(with_font.font->rows[65 * 8 + 3], 65);
    EXPECT_EQ(read(xbin_header(3, 2, 16, 0) + raw).attribute(0, 1), 0x1F);
}

TEST(TextArtXbin, AHeaderThatPromisesMoreThanTheFileHoldsAllocatesNoMore) {
    // 65535 x 65535 cells promised, two given.
    const TextArt art = read(xbin_header(65535, 65535, 16, 0) + "A\x07" "B\x07");
    // The promised width is kept, but the height follows the cells really present: four bytes are
    // two cells, which start one row.
    EXPECT_EQ(art.width, 65535);
    EXPECT_EQ(art.height(), 1);
    EXPECT_FALSE(art.notes.empty());
    // Flags 3 announce a palette of 48 bytes and a font, and the file ends after 9 bytes of
    // palette. The result is a picture of no rows with a note.
    const TextArt cut = read(xbin_header(80, 25, 16, 3) + numbered_palette(3));
    EXPECT_EQ(cut.height(), 0);
    EXPECT_FALSE(cut.notes.empty());
}

TEST(TextArtArtworx, PaletteThroughTheAttributeControllerAndItsFont) {
    const TextArt art = read(artworx(std::string("A\x6e" "B\x0f", 4)), "x.adf");
    ASSERT_EQ(art.format, ArtFormat::artworx);
    EXPECT_EQ(art.width, 80);
    EXPECT_EQ(art.height(), 1);
    EXPECT_TRUE(art.ice_colours);
    // Both are dereferenced below, so the test has to stop if either is absent.
    ASSERT_TRUE(art.palette && art.font);
    // Colour 6 is entry 20 of the 64, colour 8 entry 56.
    EXPECT_EQ((*art.palette)[6], (DacEntry{20, 40, 43}));
    // The doubled component wraps here: 2 * 56 = 112, and 112 & 63 = 48.
    EXPECT_EQ((*art.palette)[8], (DacEntry{56, 48, 7}));
    EXPECT_EQ(art.font->rows[66 * 16], 66);
    EXPECT_EQ(art.character(0, 1), 'B');
    EXPECT_EQ(art.attribute(0, 0), 0x6E);
}

TEST(TextArtIcedraw, RunsWidthPaletteAndFont) {
    // A run is the word 1, a count of two bytes with the low one first, and the pair to repeat.
    // Five Z and one Y at width 3 give ZZZ and ZZY. A count of zero draws nothing, yet its six
    // bytes are used up, so Y lands in column 0. The strings with zero bytes need their explicit
    // length of 6. The header's last row is 0 throughout, so the two-row results come from the
    // data.
    const struct {
        const char* what;
        int width;
        std::string data;
        std::vector<std::string> rows;
    } cases[] = {
        {"plain pairs", 4, "A\x07" "B\x07" "C\x07" "D\x07" "E\x07", {"ABCD", "E   "}},
        {"a run", 3, std::string("\x01\x00\x05\x00" "Z\x1f", 6) + "Y\x07", {"ZZZ", "ZZY"}},
        {"a run of nothing", 2, std::string("\x01\x00\x00\x00" "Z\x1f", 6) + "Y\x07", {"Y "}},
    };
    for (const auto& c : cases) {
        const TextArt art = read(icedraw(c.width, c.data), "x.idf");
        ASSERT_EQ(art.format, ArtFormat::icedraw) << c.what;
        EXPECT_EQ(art.width, c.width) << c.what;
        ASSERT_EQ(art.height(), static_cast<int>(c.rows.size())) << c.what;
        for (std::size_t r = 0; r < c.rows.size(); ++r) EXPECT_EQ(row_text(art, static_cast<int>(r)), c.rows[r]) << c.what;
        EXPECT_TRUE(art.ice_colours) << c.what;
        ASSERT_TRUE(art.palette && art.font) << c.what;
        EXPECT_EQ((*art.palette)[15], (DacEntry{15, 30, 48})) << c.what;
    }
    // A run of 65535 from six bytes stays within what the file may draw.
    const TextArt bomb = read(icedraw(1, std::string(2000 * 6 / 6, '\0').replace(0, 6, std::string("\x01\x00\xff\xff" "Z\x1f", 6))));
    // `cells` holds two bytes for each cell and the budget counts cells, hence the factor of two.
    // At width 1, a run drawn in full would be 65535 rows from a 2000-byte data block.
    EXPECT_LE(bomb.cells.size(), std::size_t{2} * stream_cell_budget(2000, 1));
}

TEST(TextArtTundra, PlacesAndTwentyFourBitColours) {
    // Code 6 is followed by a character, its foreground and its background. In the stream below,
    // code 1 moves to a row and column counted from zero, and code 2 gives a character with a
    // foreground only.
    const std::string red_on_blue = std::string(1, '\x06') + "R" + u32be(0xFF0000) + u32be(0x0000AA);
    const TextArt art = read(tundra(red_on_blue + "S" + std::string(1, '\x01') + u32be(2) + u32be(5) + "T" +
                                    std::string(1, '\x02') + "\x02" + u32be(0x123456) + "U"));
    ASSERT_EQ(art.format, ArtFormat::tundra);
    EXPECT_EQ(art.height(), 3);
    EXPECT_EQ(art.character(0, 0), 'R');
    EXPECT_EQ(art.character(0, 1), 'S');
    EXPECT_EQ(art.character(2, 5), 'T');
    // A colour code followed by a code byte only changes the colour.
    EXPECT_EQ(art.character(2, 6), 'U');
    // The nearest text colours in the attribute: red on blue.
    EXPECT_EQ(art.attribute(0, 0), 0x14);
    // The optional is dereferenced on the next line, so it has to hold a value first.
    ASSERT_TRUE(art.true_colours_of(0, 0));
    EXPECT_EQ(*art.true_colours_of(0, 0), (TrueColours{{0xFF, 0, 0}, {0, 0, 0xAA}}));
    EXPECT_EQ(art.true_colours_of(2, 6)->foreground, (Rgb{0x12, 0x34, 0x56}));
    EXPECT_FALSE(art.true_colours_of(1, 0));
    // Four characters are drawn but in two colour pairs, R's and the one that begins with U, and
    // two entries are expected. The untouched cell at (1, 0) has none.
    EXPECT_EQ(art.true_colours.size(), 2u);
    // A place miles down is cut at what the file may draw.
    const TextArt far = read(tundra(std::string(1, '\x01') + u32be(0x7FFFFFFF) + u32be(0) + "X"));
    EXPECT_LE(far.cells.size(), std::size_t{2} * stream_cell_budget(far.cells.size(), 80) + 2000);
    EXPECT_FALSE(far.notes.empty());
}

TEST(TextArtPcboard, ColourCodesAndClearing) {
    // A valid code is @X, a background digit and a foreground digit, so @X4e gives 0x4E. In the
    // last row the escape first resets to 0x07 and then sets green, which takes away both the blue
    // background and the white of @X1F.
    const struct {
        const char* what;
        std::string text;
        std::string row0;
        std::vector<std::uint8_t> attributes;
    } cases[] = {
        {"@X sets background and foreground", "@X1FA@X4eB", "AB", {0x1F, 0x4E}},
        {"lower-case hex works", "@x2aA", "A", {0x2A}},
        {"a high background nibble is the blink bit", "@X8FA", "A", {0x8F}},
        {"a broken code is text", "@XZ1A", "@XZ1A", {0x07, 0x07, 0x07, 0x07, 0x07}},
        {"an @ alone is text", "a@b", "a@b", {0x07, 0x07, 0x07}},
        {"@CLS@ clears and homes", "XYZ\r\nW@CLS@Q", "Q", {0x07}},
        {"ANSI escapes still work", "@X1FA\x1b[0;32mB", "AB", {0x1F, 0x02}},
    };
    for (const auto& c : cases) {
        // The SAUCE tail names PCBoard, so texts with no valid code, such as "a@b", still go
        // through this reader.
        const TextArt art = read(c.text + sauce(80, 0, 1, 4));
        ASSERT_EQ(art.format, ArtFormat::pcboard) << c.what;
        ASSERT_GE(art.height(), 1) << c.what;
        // Rows are padded to the full width, so only as many characters as expected are compared.
        EXPECT_EQ(row_text(art, 0).substr(0, c.row0.size()), c.row0) << c.what;
        for (std::size_t i = 0; i < c.attributes.size(); ++i)
            EXPECT_EQ(art.attribute(0, static_cast<int>(i)), c.attributes[i]) << c.what << " at " << i;
    }
}

TEST(TextArtAnsi, TwentyFourBitAndPaletteColours) {
    // Each cell has both a nearest text colour and, where one was asked for, an exact pair.
    // Setting one side exactly fills the other with the current text colour, hence 0xAA three
    // times for the default grey. Index 9 is bright red, which is 0x0C as an attribute, because
    // the two systems swap red and blue. Index 21 is 16 + 5 in the cube, full blue.
    const struct {
        const char* what;
        std::string text;
        std::uint8_t attribute;
        std::optional<TrueColours> exact;
    } cases[] = {
        {"PabloDraw's foreground", "\x1b[1;255;0;0tA", 0x04, TrueColours{{255, 0, 0}, {0, 0, 0}}},
        {"PabloDraw's background", "\x1b[0;0;0;170tA", 0x17, TrueColours{{0xAA, 0xAA, 0xAA}, {0, 0, 170}}},
        {"SGR 38;2", "\x1b[38;2;85;255;85mA", 0x0A, TrueColours{{85, 255, 85}, {0, 0, 0}}},
        {"SGR 38;5 under 16 is a text colour", "\x1b[38;5;9mA", 0x0C, std::nullopt},
        {"SGR 48;5 from the cube", "\x1b[48;5;21mA", 0x17, TrueColours{{0xAA, 0xAA, 0xAA}, {0, 0, 255}}},
        {"a plain colour ends the exact one", "\x1b[38;2;1;2;3;32mA", 0x02, std::nullopt},
        {"a reset ends it too", "\x1b[38;2;200;0;0m\x1b[0mA", 0x07, std::nullopt},
    };
    for (const auto& c : cases) {
        const TextArt art = read(c.text);
        ASSERT_EQ(art.height(), 1) << c.what;
        EXPECT_EQ(art.attribute(0, 0), c.attribute) << c.what;
        // Comparing optionals checks absence as well as value: the rows with nullopt fail if an
        // exact colour lingers after a plain one or a reset.
        EXPECT_EQ(art.true_colours_of(0, 0), c.exact) << c.what;
    }
}

TEST(TextArtAnsi, NoRowLimitButABudgetInProportionToTheFile) {
    std::string tall;
    for (int i = 0; i < 20000; ++i) tall += "x\r\n";
    // 60000 bytes must be allowed 20000 rows. The last line break does not open another row, or
    // the height would be 20001.
    EXPECT_EQ(read(tall).height(), 20000);
    // Cursor moves miles down, a few bytes each.
    std::string hostile;
    // Each piece is 8 bytes and moves down 9999 rows, so 16000 bytes ask for almost twenty million
    // rows.
    for (int i = 0; i < 2000; ++i) hostile += "\x1b[9999BX";
    const TextArt art = read(hostile);
    EXPECT_LE(art.cells.size() / 2, stream_cell_budget(hostile.size(), 80));
    EXPECT_FALSE(art.notes.empty());
}

TEST(TextArtBinary, WidthFromOptionSauceOrAGuess) {
    // 160 columns of vertical stripes: each column its own character.
    std::string stripes;
    // Characters repeat after 40 columns and attributes after 7, so a width of 40 lines up the
    // characters but not the attributes. At 160 both agree from row to row.
    for (int r = 0; r < 30; ++r)
        for (int c = 0; c < 160; ++c) stripes += {static_cast<char>('0' + c % 40), static_cast<char>(c % 7 + 1)};
    // The same stripes are read three times, so the width differs only through the option and
    // SAUCE, where file type 40 means 80 columns. In the noise each cell is the same, so no width
    // fits better than another.
    const struct {
        const char* what;
        std::string bytes;
        int columns;
        int width;
    } cases[] = {
        {"guessed from how rows line up", stripes, 0, 160},
        {"--columns wins", stripes, 40, 40},
        {"SAUCE's width", stripes + sauce(0, 0, 5, 40), 0, 80},
        {"noise is 80", std::string(3200, '\x01'), 0, 80},
    };
    for (const auto& c : cases) EXPECT_EQ(read(c.bytes, "x.bin", c.columns).width, c.width) << c.what;
    // Seven bytes are three pairs and half of a fourth. The lone 0x1A must not become a character,
    // so column 3 stays blank.
    const TextArt odd = read(std::string("A\x07" "B\x07" "C\x07\x1a", 7), "x.bin");
    EXPECT_EQ(odd.height(), 1);
    EXPECT_EQ(odd.character(0, 2), 'C');
    EXPECT_EQ(odd.character(0, 3), ' ');
}

TEST(AnsiStreamPlayback, SplitFeedsDrawAsOneAndAScreenScrolls) {
    // The text mixes what a split can break: escapes with parameters, an @X code, a line break and
    // a run of 90 characters that is longer than an 80-column row.
    const std::string art = "\x1b[2J\x1b[1;33;44mHello\x1b[3;5H@X1Fworld\x1b[0m\r\n" + std::string(90, '#');
    StreamSetup setup;
    setup.pcboard = true;
    AnsiStream whole(setup);
    whole.feed(bytes_of(art));
    // One byte at a time cuts each sequence at every possible place, so the stream has to carry a
    // half-read code over to the next feed. The other sizes shift the cuts, and substr shortens
    // the last chunk where the size does not divide the text.
    for (std::size_t chunk : {1u, 2u, 3u, 7u}) {
        AnsiStream split(setup);
        for (std::size_t at = 0; at < art.size(); at += chunk) split.feed(bytes_of(art.substr(at, chunk)));
        EXPECT_EQ(split.art().cells, whole.art().cells) << "fed " << chunk << " bytes at a time";
    }
    // A screen of three rows: a fourth line scrolls the first away.
    StreamSetup screen;
    // With a fixed number of rows the picture stops growing, and a line break on the bottom row
    // moves the rest up. The cursor then stays on row 2, counted from zero.
    screen.screen_rows = 3;
    AnsiStream player(screen);
    player.feed(bytes_of("one\r\ntwo\r\nthree\r\nfour"));
    ASSERT_EQ(player.art().height(), 3);
    EXPECT_EQ(row_text(player.art(), 0).substr(0, 3), "two");
    EXPECT_EQ(row_text(player.art(), 2).substr(0, 4), "four");
    EXPECT_EQ(player.cursor_row(), 2);
}

}  // namespace
}  // namespace prism::art
