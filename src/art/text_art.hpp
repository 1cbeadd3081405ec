// The scene's art files as cells: every format the viewer reads (ANSI and
// plain text, PCBoard, BinaryText, XBin, Artworx ADF, iCEDraw, TundraDraw)
// decoded into one compact piece of two bytes a cell, with the palette and
// font a file brings along. Pure functions over bytes, built for every
// target, the web page included.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/vga/vga.hpp"

namespace prism::art {

enum class ArtFormat {
    ansi,         // ANSI art and plain CP437 text
    pcboard,      // ANSI with PCBoard's @X colour codes
    binary_text,  // .bin: raw character/attribute pairs
    xbin,         // .xb: XBin, with its own palette, font and compression
    artworx,      // .adf: Artworx, palette and font, 80 columns
    icedraw,      // .idf: iCEDraw, compressed, palette and font
    tundra,       // .tnd: TundraDraw, 24-bit colours
};

// The format's name as F1 shows it ("XBin", "iCEDraw").
std::string_view format_name(ArtFormat format);

// A 24-bit colour.
struct Rgb {
    std::uint8_t red = 0, green = 0, blue = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};
// A text colour of the standard VGA palette.
Rgb rgb_of_text_colour(int colour);
// The nearest of the sixteen standard text colours.
int nearest_text_colour(Rgb colour);

// A file's own sixteen colours, as DAC levels (0-63), in text colour order.
using ArtPalette = std::array<DacEntry, 16>;

// A file's own font, as the card takes it (shared with the screen's model).
using ArtFont = CardFont;

// Cells whose colours are not text colours (TundraDraw, 24-bit SGR): the
// attribute holds the nearest text colours, and a pair of exact colours
// rides along for the backends that can show them.
struct TrueColours {
    Rgb foreground, background;
    friend bool operator==(const TrueColours&, const TrueColours&) = default;
};

// What SAUCE asked of the card, when it asked.
enum class LetterSpacing { unspecified, eight_pixels, nine_pixels };
enum class AspectRatio { unspecified, legacy, square };

struct TextArt {
    ArtFormat format = ArtFormat::ansi;
    int width = screen_columns;
    // Row-major, width cells a row, each a character byte then an attribute.
    std::vector<std::uint8_t> cells;
    bool ice_colours = false;
    std::optional<ArtPalette> palette;
    std::shared_ptr<const ArtFont> font;
    // Index into true_colours + 1 for each cell, 0 for a plain cell; empty
    // when no cell has colours of its own.
    std::vector<std::uint16_t> true_colour_of_cell;
    std::vector<TrueColours> true_colours;
    LetterSpacing letter_spacing = LetterSpacing::unspecified;
    AspectRatio aspect_ratio = AspectRatio::unspecified;
    std::string font_name;  // SAUCE's font name, as written
    // What the reader should know about how the file was read ("the SAUCE
    // width of 8272 columns cannot be right for 4 KB: shown at 80"), for F1.
    std::vector<std::string> notes;

    int height() const { return width <= 0 ? 0 : static_cast<int>(cells.size() / (2 * static_cast<std::size_t>(width))); }
    std::uint8_t character(int row, int column) const { return cells[offset(row, column)]; }
    std::uint8_t attribute(int row, int column) const { return cells[offset(row, column) + 1]; }
    // The exact colours of a cell, when it has them.
    std::optional<TrueColours> true_colours_of(int row, int column) const;

private:
    std::size_t offset(int row, int column) const {
        return 2 * (static_cast<std::size_t>(row) * static_cast<std::size_t>(width) + static_cast<std::size_t>(column));
    }
};

// Gives each distinct pair of exact colours its number in a piece's table
// (1 up; 0 when the table is full and the nearest text colours must do).
class TrueColourNumbers {
public:
    std::uint16_t number_of(TextArt& art, const TrueColours& colours);

private:
    std::vector<std::pair<std::uint64_t, std::uint16_t>> sorted_;
    std::uint64_t last_key_ = ~std::uint64_t{0};
    std::uint16_t last_number_ = 0;
};

// How to read a file.
struct ReadOptions {
    // The width of a BinaryText file that has no SAUCE record (0: guessed).
    int columns = 0;
    // The file's name: its extension is the last hint of what it holds.
    std::string name;
};

// The SAUCE fields the readers use, read again here so that this library
// stands on its own: what the record says, and where the art ends.
struct SauceFacts {
    std::uint8_t data_type = 0, file_type = 0;
    std::uint16_t tinfo1 = 0, tinfo2 = 0;
    std::uint8_t flags = 0;
    std::string font_name;
    std::size_t content_size = 0;  // bytes before the comment block and the record
};
std::optional<SauceFacts> sauce_facts(std::span<const std::uint8_t> bytes);

// Which format the bytes hold: the file's own signature (XBin, iCEDraw,
// TundraDraw), then what SAUCE says, then the bytes themselves (ANSI
// escapes, @X codes, raw pairs, text), the extension last.
ArtFormat detect_format(std::span<const std::uint8_t> bytes, std::string_view name);

// What the SAUCE record says of the card (iCE colours, letter spacing, aspect
// ratio, font) put on the piece.
void take_sauce_flags(TextArt& art, const SauceFacts& sauce);

// Reads any of the formats, decided by detect_format. Never throws for the
// bytes: a file that is not what it claims is read as far as it goes, and
// the piece's notes say what was odd.
TextArt read_text_art(std::span<const std::uint8_t> bytes, const ReadOptions& options = {});

// The loaders one by one; `art` is the file without its SAUCE record, `sauce`
// the record if there is one.
TextArt read_ansi(std::span<const std::uint8_t> bytes, const ReadOptions& options = {});
TextArt read_pcboard(std::span<const std::uint8_t> bytes, const ReadOptions& options = {});
TextArt read_binary_text(std::span<const std::uint8_t> bytes, const ReadOptions& options = {});
TextArt read_xbin(std::span<const std::uint8_t> bytes, const ReadOptions& options = {});
TextArt read_artworx(std::span<const std::uint8_t> bytes, const ReadOptions& options = {});
TextArt read_icedraw(std::span<const std::uint8_t> bytes, const ReadOptions& options = {});
TextArt read_tundra(std::span<const std::uint8_t> bytes, const ReadOptions& options = {});

// The width a BinaryText file of `cells` cells most likely has: the one whose
// rows line up best, 80 unless another is clearly better.
int guess_binary_width(std::span<const std::uint8_t> pairs);

// The names the scene gives its art files, format by format: what a file
// chooser or a shell's completion offers. The names are only hints: a file
// is read by its content whatever it is called.
inline constexpr std::string_view art_extensions[] = {"ans", "asc", "diz", "nfo", "txt", "pcb", "bin",
                                                     "xb",  "adf", "idf", "tnd", "scr"};

// The most columns and rows a piece may have, whatever a file says.
inline constexpr int most_columns = 4096;
// ANSI-like art wider than this is taken for a broken SAUCE record.
inline constexpr int most_stream_columns = 1000;

}  // namespace prism::art
