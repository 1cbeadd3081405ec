// ANSI art (.ans) as the scene's editors save it: CP437 bytes, SGR colours,
// cursor moves, CR/LF, SUB before the SAUCE record, and the record's width
// and iCE flag. The canvas starts not-written; cells the art skips over
// inside a row become black spaces, as they show on a cleared screen.
// Where renderers disagree we draw as the scene's reference renderer does;
// docs/art-import.md lists each rule and the few places we differ.
#include <algorithm>

#include "art/artsource.hpp"

namespace prism::art {
namespace {

constexpr std::uint8_t escape = 0x1B;
constexpr std::uint8_t substitute = 0x1A;  // end of the art; SAUCE follows
constexpr std::uint8_t carriage_return = 0x0D;
constexpr std::uint8_t line_feed = 0x0A;
constexpr std::uint8_t tab = 0x09;
constexpr int tab_advance = 8;  // a tab moves 8 columns on, not to a multiple of 8
constexpr std::uint8_t sauce_character_data = 1;
constexpr int max_parameter = 9999;
// Guards memory against a cursor sent miles down; far longer than any art.
constexpr int max_rows = 10000;
constexpr int max_parameters = 16;
constexpr int ice_mode = 33;  // CSI ? 33 h: bright backgrounds instead of blink

// SGR numbers its colours red, green, yellow...; the text mode blue, green,
// cyan, red...
constexpr int text_colour_of_sgr[8] = {0, 4, 2, 6, 1, 5, 3, 7};

struct Pen {
    int foreground = 7;  // 0-15 (90-97 give 8-15)
    int background = 0;  // 0-15 (100-107 give 8-15)
    bool bold = false;
    bool blink = false;
    bool reverse = false;

    std::uint8_t attribute() const {
        int fg = foreground | (bold ? 8 : 0);
        int bg = background;
        if (reverse) std::swap(fg, bg);
        const bool bright_background = bg >= 8 || blink;
        return static_cast<std::uint8_t>((fg & 0x0F) | ((bg & 7) << 4) | (bright_background ? blink_bit : 0));
    }
};

class AnsiCanvas {
public:
    AnsiCanvas(std::string file, int width) : file_(std::move(file)) {
        grid_.source = file_;
        grid_.width = width;
    }

    void run(std::span<const std::uint8_t> art) {
        std::size_t at = 0;
        while (at < art.size()) {
            const std::uint8_t b = art[at++];
            if (b == escape) {
                if (at < art.size() && art[at] == '[') at = control_sequence(art, at + 1);
                // Any other escape is not drawn.
            } else if (b == carriage_return) {
                column_ = 0;
            } else if (b == line_feed) {
                ++row_;
                column_ = 0;
            } else if (b == tab) {
                column_ += tab_advance;
                if (column_ >= grid_.width) next_row();
            } else {
                put(b);
            }
        }
    }

    ArtGrid finish() {
        // Cells skipped inside a row show as the cleared screen: black spaces.
        for (int r = 0; r < grid_.height(); ++r) {
            int last = -1;
            for (int c = 0; c < grid_.width; ++c)
                if (grid_.cell(r, c).written) last = c;
            for (int c = 0; c < last; ++c)
                if (!grid_.cell(r, c).written) grid_.cell(r, c) = ArtCell{' ', 0, true};
        }
        return std::move(grid_);
    }

    bool ice = false;

private:
    // DOS wraps as soon as the last column is written: a full row followed
    // by CR LF leaves an empty row after it.
    void next_row() {
        ++row_;
        column_ = 0;
    }

    void put(std::uint8_t character) {
        if (column_ >= grid_.width) next_row();
        if (row_ >= max_rows) throw ArtError(file_, 0, 0, "the art runs past " + std::to_string(max_rows) + " rows");
        grid_.ensure_rows(row_ + 1, RowOrigin{file_, 0, 1});
        grid_.cell(row_, column_) = ArtCell{character, pen_.attribute(), true};
        if (++column_ == grid_.width) next_row();
    }

    void erase(int row, int first, int last) {
        if (row >= grid_.height()) return;
        for (int c = std::max(first, 0); c <= std::min(last, grid_.width - 1); ++c) grid_.cell(row, c) = ArtCell{};
    }

    // Reads a CSI sequence after "ESC ["; returns where the next byte is.
    std::size_t control_sequence(std::span<const std::uint8_t> art, std::size_t at) {
        int parameters[max_parameters] = {};
        bool given[max_parameters] = {};
        int count = 0;
        bool is_private = false;
        bool in_parameter = false;
        while (at < art.size()) {
            const std::uint8_t b = art[at++];
            if (b >= '0' && b <= '9') {
                if (count < max_parameters) {
                    parameters[count] = std::min(parameters[count] * 10 + (b - '0'), max_parameter);
                    given[count] = true;
                }
                in_parameter = true;
            } else if (b == ';') {
                ++count;
                in_parameter = false;
            } else if (b == '?' || b == '=' || b == '<' || b == '>') {
                is_private = true;
            } else if (b >= 0x20 && b <= 0x2F) {
                // intermediate bytes: nothing we act on
            } else if (b >= 0x40 && b <= 0x7E) {
                const int n = std::min(count + (in_parameter || count > 0 ? 1 : 0), max_parameters);
                if (is_private)
                    private_mode(b, parameters, n);
                else
                    act(b, parameters, given, n);
                return at;
            } else {
                // Not part of a sequence: the sequence is broken, drop it.
                return at - 1;
            }
        }
        return at;  // cut off by the end of the art
    }

    void private_mode(std::uint8_t final_byte, const int* parameters, int count) {
        if (count > 0 && parameters[0] == ice_mode && (final_byte == 'h' || final_byte == 'l')) ice = final_byte == 'h';
    }

    void act(std::uint8_t final_byte, const int* p, const bool* given, int count) {
        auto arg = [&](int i, int fallback) { return i < count && given[i] && p[i] != 0 ? p[i] : fallback; };
        switch (final_byte) {
        case 'm': select_graphic_rendition(p, count); return;
        case 'A': row_ = std::max(0, row_ - arg(0, 1)); break;
        case 'B': row_ = std::min(max_rows, row_ + arg(0, 1)); break;
        // Forward stops just past the last column: the next character wraps.
        case 'C': column_ = std::min(grid_.width, column_ + arg(0, 1)); break;
        case 'D': column_ = std::max(0, column_ - arg(0, 1)); break;
        case 'H':
        case 'f':
            row_ = std::min(max_rows, arg(0, 1) - 1);
            column_ = std::min(grid_.width - 1, arg(1, 1) - 1);
            break;
        case 's':
            saved_row_ = row_;
            saved_column_ = column_;
            break;
        case 'u':
            row_ = saved_row_;
            column_ = saved_column_;
            break;
        case 'J': {
            const int mode = count > 0 ? p[0] : 0;
            if (mode == 2) {
                // ANSI.SYS clears the screen and homes the cursor.
                std::fill(grid_.cells.begin(), grid_.cells.end(), ArtCell{});
                row_ = column_ = 0;
            } else if (mode == 0) {
                erase(row_, column_, grid_.width - 1);
                for (int r = row_ + 1; r < grid_.height(); ++r) erase(r, 0, grid_.width - 1);
            } else if (mode == 1) {
                for (int r = 0; r < row_; ++r) erase(r, 0, grid_.width - 1);
                erase(row_, 0, column_);
            }
            break;
        }
        case 'K': {
            const int mode = count > 0 ? p[0] : 0;
            if (mode == 0) erase(row_, column_, grid_.width - 1);
            if (mode == 1) erase(row_, 0, column_);
            if (mode == 2) erase(row_, 0, grid_.width - 1);
            break;
        }
        default: return;  // other sequences (PabloDraw's 24-bit 't', modes) draw nothing
        }
    }

    void select_graphic_rendition(const int* p, int count) {
        if (count == 0) {  // a bare ESC[m is a reset
            pen_ = Pen{};
            return;
        }
        for (int i = 0; i < count; ++i) {
            const int n = p[i];
            if (n == 0) {
                pen_ = Pen{};
            } else if (n == 1) {
                pen_.bold = true;  // bright, however often it is said
            } else if (n == 22) {
                pen_.bold = false;
            } else if (n == 5 || n == 6) {
                pen_.blink = true;
            } else if (n == 25) {
                pen_.blink = false;
            } else if (n == 7) {
                pen_.reverse = true;
            } else if (n == 27) {
                pen_.reverse = false;
            } else if (n >= 30 && n <= 37) {
                pen_.foreground = text_colour_of_sgr[n - 30];
            } else if (n == 39) {
                pen_.foreground = Pen{}.foreground;
            } else if (n >= 40 && n <= 47) {
                pen_.background = text_colour_of_sgr[n - 40];
            } else if (n == 49) {
                pen_.background = Pen{}.background;
            } else if (n >= 90 && n <= 97) {
                pen_.foreground = text_colour_of_sgr[n - 90] + 8;
            } else if (n >= 100 && n <= 107) {
                pen_.background = text_colour_of_sgr[n - 100] + 8;
            } else if (n == 38 || n == 48) {
                // Extended colours (;5;n or ;2;r;g;b) have no text-mode form: skip them.
                if (i + 1 < count && p[i + 1] == 5) i += 2;
                else if (i + 1 < count && p[i + 1] == 2) i += 4;
            }
        }
    }

    std::string file_;
    ArtGrid grid_;
    Pen pen_;
    int row_ = 0, column_ = 0;
    int saved_row_ = 0, saved_column_ = 0;
};

std::string stem_of(const std::string& file) { return std::filesystem::path(file).stem().string(); }

}  // namespace

ArtGrid import_ans(std::span<const std::uint8_t> bytes, const std::string& file) {
    const auto sauce = read_sauce(bytes);
    std::span<const std::uint8_t> art = sauce ? bytes.first(sauce->content_size) : bytes;
    if (const auto end = std::find(art.begin(), art.end(), substitute); end != art.end())
        art = art.first(static_cast<std::size_t>(end - art.begin()));

    int width = screen_columns;
    if (sauce && sauce->data_type == sauce_character_data && sauce->tinfo1 > 0) width = sauce->tinfo1;
    if (width > screen_columns)
        throw ArtError(file, 0, 0, "the art is " + std::to_string(width) + " columns wide (SAUCE); Prism shows at most 80");

    AnsiCanvas canvas(file, width);
    canvas.ice = sauce && sauce->ice_colours();
    canvas.run(art);
    const bool ice = canvas.ice;
    ArtGrid grid = canvas.finish();
    grid.name = stem_of(file);
    grid.ice_colours = ice;
    return grid;
}

}  // namespace prism::art
