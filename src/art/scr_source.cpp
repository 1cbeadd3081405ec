// The screen text format (.scr, docs/screen-format.md): header lines, then a
// legend, a glyph layer and a colour layer; or a crop of another screen.
#include <algorithm>
#include <array>
#include <charconv>
#include <fstream>
#include <iterator>
#include <optional>

#include "art/artsource.hpp"
#include "console/cp437.hpp"

namespace prism::art {
namespace {

// A crop may name a crop; deeper than this is a file cropping itself.
constexpr int max_crop_depth = 8;
// Foreground takes the low four bits of the attribute and background the three above them, so the
// legend allows foregrounds 0-15 but only backgrounds 0-7.
constexpr int max_foreground = 15;
constexpr int max_background = 7;
// Applies only when the header has an 'at' line, which makes the image a screen; other images are
// not held to this limit.
constexpr std::uint8_t first_drawable_in_screen = 0x20;

// A source line with its number, counted from 1, for messages. The text is a view into the buffer
// being parsed, so it is valid only while that buffer lives.
struct Line {
    int number;
    std::string_view text;
};

// What split() gathers before the layers are interpreted. The has_ flags record that a keyword was
// seen, which an empty list cannot tell: an empty legend section and no legend section leave the
// same list, yet only the first is refused beside a crop.
struct Sections {
    std::optional<std::string> name;
    std::optional<std::pair<int, int>> at;
    struct Crop {
        std::string file;
        // Screen coordinates from 1, with both ends included: columns 11 to 20 are ten columns.
        int row1, column1, row2, column2;
        int line;
    };
    std::optional<Crop> crop;
    std::vector<Line> legend, glyphs, colours;
    bool has_legend = false, has_glyphs = false, has_colours = false;
    // Where parse() reports a section that never came; 0 when the text is empty.
    int last_line = 0;
};

// The meaning of one legend key. The defined flag is needed because attribute 0 is a valid entry
// (the line 'a 0 0') and so cannot mark an unknown key.
struct LegendEntry {
    bool defined = false;
    bool skip = false;
    std::uint8_t attribute = 0;
};

// Returns a view into its argument, without spaces and tabs at either end; a blank text gives an
// empty view.
std::string_view trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// Splits at runs of spaces and tabs, so no word is ever empty and a blank text gives no words. The
// words are views into the argument.
std::vector<std::string_view> words(std::string_view text) {
    std::vector<std::string_view> out;
    std::size_t at = 0;
    while (at < text.size()) {
        const auto start = text.find_first_not_of(" \t", at);
        if (start == std::string_view::npos) break;
        auto end = text.find_first_of(" \t", start);
        if (end == std::string_view::npos) end = text.size();
        out.push_back(text.substr(start, end - start));
        at = end;
    }
    return out;
}

// The whole word must be a decimal integer that fits an int: '12x', '+3' and an overflowing value
// give nothing. '-3' is accepted, so callers check the range themselves.
std::optional<int> number(std::string_view word) {
    int value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc{} || end != word.data() + word.size()) return std::nullopt;
    return value;
}

// A character for a message: as itself and its code point, or only the code
// point where it would not show.
std::string printable(char32_t code_point) {
    constexpr char hex[] = "0123456789ABCDEF";
    std::string code = "U+";
    // Four hex digits, or six above U+FFFF: 0xE9 becomes U+00E9 and 0x1F600 becomes U+01F600.
    for (int shift = code_point > 0xFFFF ? 20 : 12; shift >= 0; shift -= 4) code += hex[(code_point >> shift) & 0xF];
    if (code_point < 0x20 || code_point == 0x7F) return code;
    std::string out = "'";
    append_utf8(out, code_point);
    return out + "' (" + code + ")";
}

// Parses one file. The layers are read only after the whole text is split, so sections may come in
// any order. A crop of another .scr file runs a second parser one level deeper. The text is not
// copied and must outlive the parser.
class ScrParser {
public:
    ScrParser(std::string_view text, const std::filesystem::path& path, int depth)
        : text_(text), path_(path), file_(path.string()), file_name_(std::make_shared<const std::string>(file_)), depth_(depth) {}

    ArtGrid parse() {
        const Sections sections = split();
        ArtGrid grid;
        grid.source = file_;
        grid.name = sections.name ? *sections.name : path_.stem().string();
        if (sections.crop) {
            if (sections.has_legend || sections.has_glyphs || sections.has_colours)
                throw error(sections.crop->line, 0, "a crop has no legend, glyphs or colours of its own");
            // This replaces the whole grid, and cropped() sets neither source nor name, so both
            // are filled in again afterwards.
            grid = cropped(*sections.crop);
            grid.source = file_;
            grid.name = sections.name ? *sections.name : path_.stem().string();
            // A crop stays where it was cut from unless 'at' moves it. The screen check has to
            // follow the move: ten columns moved to column 75 would reach column 84.
            if (sections.at) {
                grid.at_row = sections.at->first;
                grid.at_column = sections.at->second;
            }
            check_on_screen(grid);
            return grid;
        }
        // Runs before the tests for missing sections, so a legend mistake is reported first.
        // Without a legend no key is defined, and the colour layer can hold nothing but spaces.
        const auto legend = read_legend(sections.legend);
        if (!sections.has_colours) throw error(sections.last_line, 0, "no colours section (and no crop)");
        if (!sections.has_glyphs) throw error(sections.last_line, 0, "no glyphs section");
        // Must be settled before fill_layers(), which passes is_screen on to glyph_row() to decide
        // which characters are allowed.
        if (sections.at) {
            grid.is_screen = true;
            grid.at_row = sections.at->first;
            grid.at_column = sections.at->second;
        }
        fill_layers(grid, legend, sections);
        if (grid.is_screen) check_on_screen(grid);
        return grid;
    }

private:
    // Builds the error for the caller to throw. Columns count from 1; 0 stands for the line as a
    // whole.
    ArtError error(int line, int column, std::string message) const {
        return ArtError(file_, line, column, std::move(message));
    }

    // Sorts the lines into header facts and raw section lines. Blank lines inside a section are
    // kept, because a line's place in its list is its row in the image: a blank line right after
    // 'glyphs' is an empty first row.
    Sections split() const {
        Sections out;
        // The two layers share the file's lines about evenly: their lists
        // are taken in one piece each rather than grown.
        const std::size_t lines = static_cast<std::size_t>(std::count(text_.begin(), text_.end(), '\n')) + 1;
        out.glyphs.reserve(lines / 2 + 1);
        out.colours.reserve(lines / 2 + 1);
        enum class Part { header, legend, glyphs, colours } part = Part::header;
        std::size_t at = 0;
        int number_of_line = 0;
        while (at < text_.size()) {
            auto end = text_.find('\n', at);
            if (end == std::string_view::npos) end = text_.size();
            std::string_view line = text_.substr(at, end - at);
            at = end + 1;
            ++number_of_line;
            // Files with CRLF line ends would otherwise carry a CR into each row, where it would
            // count as one more column and as an unknown colour key.
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            out.last_line = number_of_line;

            // A section starts at a line holding only its keyword.
            const std::string_view keyword = trim(line);
            const bool starts_section = keyword == "legend" || keyword == "glyphs" || keyword == "colours";
            // In the header a keyword may be indented. Inside a section it must fill the line
            // exactly, so a glyph row such as ' legend', with a space before it, stays a row of
            // the picture.
            if (starts_section && (part == Part::header || line == keyword)) {
                bool* seen = keyword == "legend" ? &out.has_legend : keyword == "glyphs" ? &out.has_glyphs : &out.has_colours;
                if (*seen) throw error(number_of_line, 0, "a second '" + std::string(keyword) + "' section");
                *seen = true;
                part = keyword == "legend" ? Part::legend : keyword == "glyphs" ? Part::glyphs : Part::colours;
                continue;
            }
            switch (part) {
            case Part::header: read_header_line(out, Line{number_of_line, line}); break;
            case Part::legend: out.legend.push_back({number_of_line, line}); break;
            case Part::glyphs: out.glyphs.push_back({number_of_line, line}); break;
            case Part::colours: out.colours.push_back({number_of_line, line}); break;
            }
        }
        return out;
    }

    // Handles one header line. When name, at or crop is repeated, the later line replaces the
    // earlier one.
    void read_header_line(Sections& out, Line line) const {
        const std::string_view text = trim(line.text);
        // Only a '#' at the start makes a header line a comment. Leaving on empty text also
        // ensures that words() finds at least one word, which w[0] relies on.
        if (text.empty() || text.front() == '#') return;
        const auto w = words(text);
        if (w[0] == "name") {
            if (w.size() != 2) throw error(line.number, 0, "'name' takes one word: name NAME");
            if (w[1] != path_.stem().string())
                throw error(line.number, 0, "the image is named '" + std::string(w[1]) + "' but the file is '" + path_.filename().string() + "'");
            out.name = std::string(w[1]);
        } else if (w[0] == "at") {
            // A wrong word count leaves both values empty, so the one test below catches a bad
            // count and a bad number alike.
            const auto row = w.size() == 3 ? number(w[1]) : std::nullopt;
            const auto column = w.size() == 3 ? number(w[2]) : std::nullopt;
            if (!row || !column) throw error(line.number, 0, "'at' takes a row and a column: at ROW COLUMN");
            if (*row < 1 || *row > screen_rows || *column < 1 || *column > screen_columns)
                throw error(line.number, 0, "'at " + std::to_string(*row) + " " + std::to_string(*column) + "' is not on the 80x25 screen");
            out.at = {*row, *column};
        } else if (w[0] == "crop") {
            std::array<std::optional<int>, 4> n{};
            if (w.size() == 6)
                for (std::size_t i = 0; i < 4; ++i) n[i] = number(w[i + 2]);
            if (w.size() != 6 || !n[0] || !n[1] || !n[2] || !n[3])
                throw error(line.number, 0, "'crop' takes a file and a rectangle: crop FILE ROW1 COLUMN1 ROW2 COLUMN2");
            const int r1 = *n[0], c1 = *n[1], r2 = *n[2], c2 = *n[3];
            // With the corners in order, these outer limits bound all four numbers. Equal corners
            // are allowed: 5 5 5 5 is a single cell.
            if (r1 < 1 || r2 > screen_rows || r1 > r2 || c1 < 1 || c2 > screen_columns || c1 > c2)
                throw error(line.number, 0, "the crop rectangle is not a rectangle of the 80x25 screen");
            out.crop = Sections::Crop{std::string(w[1]), r1, c1, r2, c2, line.number};
        } else {
            throw error(line.number, 1, "unknown header line '" + std::string(text) + "' (expected name, at, crop or a section)");
        }
    }

    // Builds a table indexed by the key's ASCII code, hence 128 slots; keys without a legend line
    // stay undefined.
    std::array<LegendEntry, 128> read_legend(const std::vector<Line>& lines) const {
        std::array<LegendEntry, 128> legend{};
        for (const Line& line : lines) {
            std::string_view text = line.text;
            const auto key_at = text.find_first_not_of(" \t");
            if (key_at == std::string_view::npos || text[key_at] == '#') continue;
            const auto key = static_cast<unsigned char>(text[key_at]);
            const int column = static_cast<int>(key_at) + 1;
            // Space is excluded because it marks an empty cell in the colour layer, and '#'
            // because it starts a comment line here.
            if (key < 0x21 || key > 0x7E)
                throw error(line.number, column, "a legend key is one printable ASCII character other than space and '#'");
            const auto after_key = key_at + 1;
            if (after_key < text.size() && text[after_key] != ' ' && text[after_key] != '\t')
                throw error(line.number, column, "a legend key is one character: '" + std::string(trim(text)) + "'");
            std::string_view rest = text.substr(after_key);
            // After the key, a '#' anywhere ends the line: 'a 14 1 # title' leaves the words 14
            // and 1.
            if (const auto comment = rest.find('#'); comment != std::string_view::npos) rest = rest.substr(0, comment);
            const auto w = words(rest);
            LegendEntry entry;
            entry.defined = true;
            if (w.size() == 1 && w[0] == "skip") {
                entry.skip = true;
            } else {
                // Fewer than two words leave both empty, so a lone key fails below; so does 'skip'
                // with a word after it, since 'skip' is not a number.
                const auto fg = w.size() >= 2 ? number(w[0]) : std::nullopt;
                const auto bg = w.size() >= 2 ? number(w[1]) : std::nullopt;
                const bool blink = w.size() == 3 && w[2] == "blink";
                if (!fg || !bg || (w.size() == 3 && !blink) || w.size() > 3)
                    throw error(line.number, column, "a legend line is KEY FOREGROUND BACKGROUND [blink] or KEY skip");
                if (*fg < 0 || *fg > max_foreground) throw error(line.number, column, "foreground " + std::to_string(*fg) + " is not a colour 0-15");
                if (*bg < 0 || *bg > max_background) throw error(line.number, column, "background " + std::to_string(*bg) + " is not a colour 0-7");
                // For example, 14 on 1 gives 14 | (1 << 4) = 0x1E, with blink_bit added for blink.
                entry.attribute = static_cast<std::uint8_t>(*fg | (*bg << 4) | (blink ? blink_bit : 0));
            }
            if (legend[key].defined) throw error(line.number, column, std::string("key '") + static_cast<char>(key) + "' is in the legend twice");
            legend[key] = entry;
        }
        return legend;
    }

    // Turns a UTF-8 line into one code page 437 byte per code point, so an index in the result is
    // a column of the image.
    std::vector<std::uint8_t> glyph_row(const Line& line, bool is_screen) const {
        std::u32string code_points;
        std::size_t bad_byte = 0;
        if (!decode_utf8(line.text, code_points, &bad_byte)) {
            // bad_byte is a byte offset but messages count characters, so the part before it is
            // decoded again and counted: a bad byte after one two-byte character is at offset 2
            // and column 2.
            std::u32string before;
            decode_utf8(line.text.substr(0, bad_byte), before);
            throw error(line.number, static_cast<int>(before.size()) + 1, "the glyph row is not valid UTF-8");
        }
        std::vector<std::uint8_t> row;
        row.reserve(code_points.size());
        for (std::size_t i = 0; i < code_points.size(); ++i) {
            const int column = static_cast<int>(i) + 1;
            const char32_t c = code_points[i];
            const auto byte = c == 0 ? std::nullopt : unicode_to_cp437(c);
            if (!byte) throw error(line.number, column, "glyph " + printable(c) + " is not a code page 437 character");
            if (is_screen && *byte < first_drawable_in_screen)
                throw error(line.number, column,
                            "glyph " + printable(c) + " is character " + std::to_string(*byte) +
                                ", which a screen cannot draw (the stream uses codes 1-31 for itself)");
            row.push_back(*byte);
        }
        return row;
    }

    // Joins the layers cell by cell. The colour layer sets the size of the image; a shorter glyph
    // row is filled up with spaces. Columns are code points in the glyph layer and bytes in the
    // colour layer, which agree because every valid colour key is ASCII.
    void fill_layers(ArtGrid& grid, const std::array<LegendEntry, 128>& legend, const Sections& sections) const {
        const auto& glyphs = sections.glyphs;
        const auto& colours = sections.colours;
        // Editors leave blank lines at the end of a layer; they are no rows.
        auto content_rows = [](const std::vector<Line>& lines) {
            std::size_t n = lines.size();
            while (n > 0 && trim(lines[n - 1].text).empty()) --n;
            return n;
        };
        const std::size_t glyph_rows = content_rows(glyphs);
        const std::size_t colour_rows = content_rows(colours);
        // Each layer's trimmed height is compared with the other's untrimmed one, so blank lines
        // at the end still count for the shorter layer: 12 glyph rows pass against 10 colour rows
        // and 2 blank lines, and the loop below reports the uncoloured glyphs. The test also
        // guarantees that the line named in the message exists.
        if (glyph_rows > colours.size())
            throw error(glyphs[colours.size()].number, 0,
                        "layers of different shapes: " + std::to_string(glyph_rows) + " glyph rows but " + std::to_string(colour_rows) + " colour rows");
        if (colour_rows > glyphs.size())
            throw error(colours[glyphs.size()].number, 0,
                        "layers of different shapes: " + std::to_string(colour_rows) + " colour rows but " + std::to_string(glyph_rows) + " glyph rows");

        // Glyphs on rows whose colour line is blank have no colour either.
        for (std::size_t r = colour_rows; r < glyph_rows; ++r) {
            const auto row_glyphs = glyph_row(glyphs[r], grid.is_screen);
            const auto first = std::find_if(row_glyphs.begin(), row_glyphs.end(), [](std::uint8_t g) { return g != ' '; });
            if (first != row_glyphs.end())
                throw error(glyphs[r].number, static_cast<int>(first - row_glyphs.begin()) + 1,
                            "a glyph past the end of its colour row (nothing says its colour)");
        }

        std::size_t width = 0;
        for (std::size_t r = 0; r < colour_rows; ++r) width = std::max(width, colours[r].text.size());
        for (std::size_t r = 0; r < colour_rows; ++r) {
            if (colours[r].text.size() > static_cast<std::size_t>(screen_columns))
                throw error(colours[r].number, screen_columns + 1, "the colour row is wider than 80 columns");
        }
        // The width stays at least 1 even when the colour layer has no rows; the cell list is then
        // empty.
        grid.width = static_cast<int>(std::max<std::size_t>(width, 1));
        grid.cells.assign(static_cast<std::size_t>(grid.width) * colour_rows, ArtCell{});
        grid.origins.clear();
        grid.origins.reserve(colour_rows);

        for (std::size_t r = 0; r < colour_rows; ++r) {
            const Line& colour_line = colours[r];
            // One origin for each row, pointing at the colour line rather than the glyph line.
            // cropped() looks origins up by row number, so none may be left out.
            grid.origins.push_back({file_name_, colour_line.number, 1});
            const std::vector<std::uint8_t> row_glyphs = r < glyphs.size() ? glyph_row(glyphs[r], grid.is_screen) : std::vector<std::uint8_t>{};
            // Spaces may run on past the colour row, but a visible glyph there has no colour.
            for (std::size_t c = colour_line.text.size(); c < row_glyphs.size(); ++c) {
                if (row_glyphs[c] != ' ')
                    throw error(glyphs[r].number, static_cast<int>(c) + 1, "a glyph past the end of its colour row (nothing says its colour)");
            }
            for (std::size_t c = 0; c < colour_line.text.size(); ++c) {
                const auto key = static_cast<unsigned char>(colour_line.text[c]);
                // A space, like a skip key further down, leaves the cell unwritten whatever the
                // glyph layer has there.
                if (key == ' ') continue;
                // The range test comes first because the table has only 128 slots.
                if (key >= 128 || !legend[key].defined) {
                    std::u32string shown;
                    // Decoding from this byte on lets the message show the whole character instead
                    // of the first byte of its UTF-8 form.
                    decode_utf8(colour_line.text.substr(c), shown);
                    throw error(colour_line.number, static_cast<int>(c) + 1,
                                "unknown colour key " + (shown.empty() ? std::string("?") : printable(shown.front())) + ": not in the legend");
                }
                if (legend[key].skip) continue;
                ArtCell& cell = grid.cell(static_cast<int>(r), static_cast<int>(c));
                cell.character = c < row_glyphs.size() ? row_glyphs[c] : std::uint8_t{' '};
                cell.attribute = legend[key].attribute;
                cell.written = true;
            }
        }
    }

    // Cuts by screen position, not by the source's own rows and columns: the source is taken to
    // lie at its at_row and at_column. Parts of the rectangle outside it stay unwritten.
    ArtGrid cropped(const Sections::Crop& crop) const {
        // parse_scr() starts at depth 0, so a chain of eight crops is followed and a ninth is
        // refused.
        if (depth_ >= max_crop_depth) throw error(crop.line, 0, "crops nested too deep (does '" + crop.file + "' crop itself?)");
        // A relative name is looked up beside the file that holds the crop line, not in the
        // working directory.
        const std::filesystem::path source_path = path_.parent_path() / crop.file;
        ArtGrid source;
        if (source_path.extension() == ".scr") {
            std::string text;
            try {
                text = read_art_file(source_path);
            } catch (const ArtError&) {
                throw error(crop.line, 0, "cannot open the crop source '" + source_path.string() + "'");
            }
            // Outside the try on purpose of the messages: a mistake inside the source keeps that
            // file's own name and line, and only a failure to read it is reported at the crop
            // line.
            source = ScrParser(text, source_path, depth_ + 1).parse();
        } else {
            try {
                source = load_art(source_path);
            } catch (const ArtError& e) {
                throw error(crop.line, 0, std::string("the crop source: ") + e.what());
            }
        }

        ArtGrid grid;
        grid.is_screen = true;
        grid.at_row = crop.row1;
        grid.at_column = crop.column1;
        grid.ice_colours = source.ice_colours;
        grid.width = crop.column2 - crop.column1 + 1;
        const int rows = crop.row2 - crop.row1 + 1;
        grid.cells.assign(static_cast<std::size_t>(grid.width * rows), ArtCell{});
        for (int r = 0; r < rows; ++r) {
            // With the source at row 3 and a crop from row 5, the first row is 5 + 0 - 3 = 2, the
            // source's third.
            const int source_row = crop.row1 + r - source.at_row;
            const int source_column = crop.column1 - source.at_column;
            if (source_row >= 0 && source_row < source.height()) {
                RowOrigin origin = source.origins[static_cast<std::size_t>(source_row)];
                // Keeps first_column + c pointing at the right source column. For a source at
                // column 10 cropped from column 5 the shift is -5: an origin of 1 becomes -4, and
                // c = 5, the first cell inside the source, gives 1 again.
                origin.first_column += source_column;
                grid.origins.push_back(origin);
            } else {
                // A row the source does not reach is traced to the crop line itself, so origins
                // still has one entry for each row.
                grid.origins.push_back({file_name_, crop.line, 0});
            }
            for (int c = 0; c < grid.width; ++c) {
                const int sr = source_row, sc = source_column + c;
                if (sr >= 0 && sr < source.height() && sc >= 0 && sc < source.width) grid.cell(r, c) = source.cell(sr, sc);
            }
        }
        return grid;
    }

    std::string_view text_;
    std::filesystem::path path_;
    std::string file_;
    // Shared by the origins of the rows, so the name is stored once. It must stay declared after
    // file_, from which it is built, because members are initialised in order of declaration.
    std::shared_ptr<const std::string> file_name_;
    // How many crops led to this file; 0 for the one given to parse_scr().
    int depth_;
};

}  // namespace

ArtGrid parse_scr(std::string_view text, const std::filesystem::path& path) { return ScrParser(text, path, 0).parse(); }

}  // namespace prism::art
