// The art library: loads the art (.scr screen text, .ans ANSI art,
// .bin raw screens) into one grid of cells, and turns a grid into a crunched
// screen image, 160-byte screen rows or ANSI text for a terminal.
// Used by the art file viewer, prism-crunch, prism-mkdat and the tests.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "console/vga/image_stream.hpp"
#include "console/vga/vga.hpp"

namespace prism::art {

struct ArtCell {
    std::uint8_t character = ' ';
    std::uint8_t attribute = 0;
    bool written = false;  // false: the cell keeps what the screen held before
    friend bool operator==(const ArtCell&, const ArtCell&) = default;
};

// Where a row of the grid was written, so that messages point at the source:
// the file, its line (0 when the format has no lines) and the column of that
// line that holds the row's first cell.
// Rows share their file's name: a piece of many rows costs one copy of it.
struct RowOrigin {
    RowOrigin() = default;
    RowOrigin(std::string file, int line_number = 0, int column = 1);
    RowOrigin(std::shared_ptr<const std::string> file, int line_number, int column);
    const std::string& file() const;

    std::shared_ptr<const std::string> file_name;
    int line = 0;
    int first_column = 1;
};

struct ArtGrid {
    std::string source;  // the file the grid was loaded from
    std::string name;    // the image's name: the file's stem unless it names itself
    // A screen has its place on the 80x25 screen (`at` or `crop`); long art
    // (intro, gallery, imported .ans/.bin) has none and starts at 1 1.
    bool is_screen = false;
    int at_row = 1;
    int at_column = 1;
    // iCE colours: attribute bit 7 is a bright background instead of blink.
    bool ice_colours = false;
    int width = 0;  // columns of every row, at most 80
    std::vector<ArtCell> cells;     // row-major, width cells a row
    std::vector<RowOrigin> origins;  // one a row

    int height() const { return width == 0 ? 0 : static_cast<int>(cells.size()) / width; }
    // 0-based row and column inside the grid.
    ArtCell& cell(int row, int column) { return cells[static_cast<std::size_t>(row * width + column)]; }
    const ArtCell& cell(int row, int column) const { return cells[static_cast<std::size_t>(row * width + column)]; }
    // Grows the grid to `rows` rows of not-written cells.
    void ensure_rows(int rows, const RowOrigin& origin);
};

// A fault in a piece of art. what() reads "FILE:LINE:COLUMN: MESSAGE" (the
// line and column left out where unknown).
class ArtError : public std::runtime_error {
public:
    ArtError(std::string file, int line, int column, std::string message);
    const std::string& file() const { return file_; }
    int line() const { return line_; }
    int column() const { return column_; }
    const std::string& message() const { return message_; }

private:
    std::string file_;
    int line_;
    int column_;
    std::string message_;
};

// --- loading ---

// The whole of an art file; an ArtError when it is missing, is not a plain
// file (a folder, a device, a named pipe), is larger than any piece of art
// (art_file_limit) or cannot be read.
inline constexpr std::uintmax_t art_file_limit = std::uintmax_t{128} << 20;
std::string read_art_file(const std::filesystem::path& path);

// A .scr file by its name; any other by its bytes (art/text_art.hpp).
ArtGrid load_art(const std::filesystem::path& path);

// A piece read by the scene-format readers (art/text_art.hpp) as a grid of
// written cells; art wider than 80 columns is refused.
struct TextArt;
ArtGrid grid_of(const TextArt& art, const std::string& file);

// Screen text (docs/screen-format.md). `path` names the file in messages and
// is where `crop` looks for its source.
ArtGrid parse_scr(std::string_view text, const std::filesystem::path& path);

// ANSI art as the scene's editors save it, SAUCE record and all.
ArtGrid import_ans(std::span<const std::uint8_t> bytes, const std::string& file);

// Raw character/attribute pairs, 160 bytes a row, with an optional SAUCE.
ArtGrid import_bin(std::span<const std::uint8_t> bytes, const std::string& file);

// The SAUCE record that editors append to a file.
struct Sauce {
    std::string title, author, group, date;
    std::uint32_t file_size = 0;
    std::uint8_t data_type = 0, file_type = 0;
    std::uint16_t tinfo1 = 0, tinfo2 = 0, tinfo3 = 0, tinfo4 = 0;
    std::uint8_t comment_lines = 0, flags = 0;
    std::vector<std::string> comments;  // the comment block's lines, trailing blanks cut
    std::size_t content_size = 0;  // bytes before the comment block and the record
    bool ice_colours() const { return (flags & 1) != 0; }
};
std::optional<Sauce> read_sauce(std::span<const std::uint8_t> bytes);

// --- checking and crunching ---

// With iCE colours, how many written cells have attribute bit 7: the cells
// whose bright background is lost (they blink instead) wherever the art goes
// without its flag, as crunched images and prism.dat's rows do. 0 otherwise.
int cells_needing_ice(const ArtGrid& grid);
// The warning for that, naming the file; empty when no cell needs iCE.
// `where` says where the art is going ("a crunched image").
std::string ice_warning(const ArtGrid& grid, std::string_view where);

// The image's place in the screen buffer: (row-1)*160 + (column-1)*2.
int image_offset(const ArtGrid& grid);

// Throws unless every written cell lands on the 80x25 screen from `at`.
void check_on_screen(const ArtGrid& grid);

// Throws unless the grid can be crunched: every written cell on the 80x25
// screen from its `at`, and no not-written cell before a written one in a row.
void check_crunchable(const ArtGrid& grid);
// Every reason check_crunchable would give, in reading order.
std::vector<ArtError> crunch_faults(const ArtGrid& grid);

// The 6-byte header (80, 25, stream length) and the shortest stream we know
// for the grid's written cells, ending with a line break.
std::vector<std::uint8_t> crunch(const ArtGrid& grid);

// What an image (header + stream) writes when drawn at offset 0 onto an
// 80x25 screen: a screen grid whose written cells are the ones it wrote.
// Same reading as the program's decoder; used to check crunch and to show
// streams. Throws ArtError for a header that does not fit the bytes.
ArtGrid decode_image(std::span<const std::uint8_t> image, const std::string& file);

// --- output ---

// One 160-byte screen row a grid row, cells at their screen column (the
// grid's `at` column); cells not written become a space in attribute 0.
using ScreenRow = std::array<std::uint8_t, row_bytes>;
std::vector<ScreenRow> to_screen_rows(const ArtGrid& grid);

// The grid as UTF-8 text with 24-bit colour escapes for a terminal; cells not
// written show as plain spaces.
std::string to_ansi(const ArtGrid& grid);

// The grid as the scene's editors save ANSI art: CP437 bytes, 16-colour SGR,
// rows of the full width wrapping by themselves (shorter rows end in CR LF),
// SUB and a SAUCE record with `record`'s title, author, group and date, the
// width and the iCE flag. Cells not written are black spaces; the five bytes
// the format keeps for itself (TAB, LF, CR, SUB, ESC) are written as spaces.
std::string to_ans_file(const ArtGrid& grid, const Sauce& record);

}  // namespace prism::art
