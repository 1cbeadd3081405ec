// prism-font-compile: turns the font's text source (src/console/vga/prism8x16.txt)
// into the C++ glyph table the window backend draws with. Runs at build time;
// a malformed font stops the build with the line that is wrong.
//
//   prism-font-compile prism8x16.txt -o prism8x16.cpp
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "console/cp437.hpp"
#include "console/vga/text_font.hpp"

namespace {

using prism::vga::Glyph;
constexpr int glyph_count = prism::vga::glyph_count;
constexpr int glyph_rows = prism::vga::glyph_height;
constexpr int glyph_columns = prism::vga::glyph_width;
constexpr char lit = '#';
constexpr char dark = '.';
constexpr std::string_view note_prefix = "//";

class FontError : public std::runtime_error {
public:
    FontError(int line, const std::string& what) : std::runtime_error("line " + std::to_string(line) + ": " + what) {}
};

// Upper-case hex, padded with zeros to at least `digits`; a longer value is not cut.
std::string hex(unsigned value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*X", digits, value);
    return text;
}

// "0x41 U+0041 A": the byte, then the character it shows (the shown form
// after it is for the reader and is not checked).
void check_header(const std::string& line, int number, int expected_byte) {
    const std::string byte_part = "0x" + hex(static_cast<unsigned>(expected_byte), 2);
    if (line.rfind(byte_part + " ", 0) != 0)
        throw FontError(number, "expected the glyph of byte " + byte_part + ", found \"" + line + "\"");
    const auto code_point = prism::cp437_to_unicode[static_cast<std::size_t>(expected_byte)];
    const std::string unicode_part = "U+" + hex(static_cast<unsigned>(code_point), 4);
    const auto rest = line.substr(byte_part.size() + 1);
    // The code point must be followed by a space or the end of the line, so "U+00411" does not
    // pass for U+0041.
    if (rest.rfind(unicode_part, 0) != 0 || (rest.size() > unicode_part.size() && rest[unicode_part.size()] != ' '))
        throw FontError(number, "byte " + byte_part + " shows " + unicode_part + " in code page 437");
}

// Packs one row of pixels into a byte, lit pixels as set bits. glyph_bit_of alone decides which
// bit stands for which column.
std::uint8_t parse_row(const std::string& line, int number) {
    if (line.size() != glyph_columns)
        throw FontError(number, "a glyph row has " + std::to_string(glyph_columns) + " pixels, this one " +
                                    std::to_string(line.size()));
    std::uint8_t bits = 0;
    for (int column = 0; column < glyph_columns; ++column) {
        const char pixel = line[static_cast<std::size_t>(column)];
        if (pixel != lit && pixel != dark)
            throw FontError(number, std::string("pixels are '") + lit + "' or '" + dark + "', not '" + pixel + "'");
        if (pixel == lit) bits |= prism::vga::glyph_bit_of(column);
    }
    return bits;
}

// Reads glyphs strictly in byte order, 0x00 first, each a header line followed by its pixel rows.
// `row` tells which is due: when it equals glyph_rows the next line must be a header, otherwise a
// pixel row.
std::array<Glyph, glyph_count> read_font(std::istream& in) {
    std::array<Glyph, glyph_count> font{};
    std::string line;
    int number = 0;
    int byte = 0;
    int row = glyph_rows;  // rows of the current glyph read so far; none open yet
    while (std::getline(in, line)) {
        ++number;
        // A file with CRLF line ends leaves the '\r' in the line, which would make each pixel row
        // one character too long.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line.rfind(note_prefix, 0) == 0) {
            // Blank lines and notes may stand between glyphs or between a header and its first
            // row, but not among the rows. `byte` has already moved on, so the open glyph is byte
            // - 1: a break inside 0x41 comes when byte is 66.
            if (row != glyph_rows && row != 0) throw FontError(number, "glyph 0x" + hex(static_cast<unsigned>(byte - 1), 2) + " is cut short");
            continue;
        }
        if (row == glyph_rows) {
            if (byte == glyph_count) throw FontError(number, "more than 256 glyphs");
            check_header(line, number, byte);
            // From here `byte` counts the headers read, so the rows that follow are stored at byte
            // - 1.
            ++byte;
            row = 0;
            continue;
        }
        font[static_cast<std::size_t>(byte - 1)][static_cast<std::size_t>(row++)] = parse_row(line, number);
    }
    // Checked before the count, since a glyph counts as soon as its header is read. An empty file
    // passes this test and is reported as ending after 0 glyphs.
    if (row != glyph_rows) throw FontError(number, "the last glyph is cut short");
    if (byte != glyph_count) throw FontError(number, "the font ends after " + std::to_string(byte) + " of 256 glyphs");
    return font;
}

void write_table(std::ostream& out, const std::array<Glyph, glyph_count>& font) {
    // The outer braces of the table open the std::array, the inner ones the plain array it wraps.
    out << "// Written by prism-font-compile from src/console/vga/prism8x16.txt: edit that file, not this one.\n"
           "#include \"console/vga/text_font.hpp\"\n\n"
           "namespace prism::vga {\n\n"
           "const std::array<Glyph, glyph_count> text_font = {{\n";
    for (int byte = 0; byte < glyph_count; ++byte) {
        out << "    {{";
        for (int row = 0; row < glyph_rows; ++row)
            out << (row ? ", " : "") << "0x" << hex(font[static_cast<std::size_t>(byte)][static_cast<std::size_t>(row)], 2);
        out << "}},  // 0x" << hex(static_cast<unsigned>(byte), 2) << "\n";
    }
    out << "}};\n\n}  // namespace prism::vga\n";
}

}  // namespace

// Exits with 2 for a wrong command line and 1 for a font that cannot be read or is malformed, or a
// table that cannot be written, so a build can stop on either.
int main(int argc, char** argv) {
    std::string input, output;
    bool understood = true;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        // The option may come before or after the font's name; if it is repeated, the last output
        // wins.
        if (argument == "-o" && i + 1 < argc) output = argv[++i];
        else if (input.empty()) input = argument;
        else understood = false;
    }
    if (!understood || input.empty() || output.empty()) {
        std::cerr << "usage: prism-font-compile FONT.txt -o TABLE.cpp\n";
        return 2;
    }
    std::ifstream in(input);
    if (!in) {
        std::cerr << "prism-font-compile: cannot read " << input << "\n";
        return 1;
    }
    try {
        const auto font = read_font(in);
        // The table is built in memory and the output opened only after the whole font has been
        // read, so a malformed font leaves an earlier output file as it was.
        std::ostringstream table;
        write_table(table, font);
        std::ofstream out(output, std::ios::binary | std::ios::trunc);
        out << table.str();
        // Flushing pushes the buffered bytes out while a failure can still be reported. It also
        // catches a file that could not be opened, as the stream is then already in a failed
        // state.
        if (!out.flush()) {
            std::cerr << "prism-font-compile: cannot write " << output << "\n";
            return 1;
        }
    } catch (const FontError& error) {
        // The message already starts with the line number, so this prints the file, the line and
        // then the fault.
        std::cerr << input << ": " << error.what() << "\n";
        return 1;
    }
    return 0;
}
