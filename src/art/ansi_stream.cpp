// Where renderers disagree we draw as the scene's reference renderer does;
// docs/art-import.md lists each rule and the few places we differ.
#include "art/ansi_stream.hpp"

#include <algorithm>
#include <map>

namespace prism::art {
namespace {

constexpr std::uint8_t escape = 0x1B;
constexpr std::uint8_t substitute = 0x1A;
constexpr std::uint8_t carriage_return = 0x0D;
constexpr std::uint8_t line_feed_byte = 0x0A;
constexpr std::uint8_t tab = 0x09;
constexpr int tab_advance = 8;  // a tab moves 8 columns on, not to a multiple of 8
constexpr int max_parameter = 9999;
constexpr int ice_mode = 33;  // CSI ? 33 h: bright backgrounds instead of blink

// SGR numbers its colours red, green, yellow...; the text mode blue, green,
// cyan, red...
constexpr int text_colour_of_sgr[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// The xterm 256-colour table beyond the first sixteen: a 6x6x6 cube, then greys.
int rgb_of_xterm_colour(int n) {
    // Callers pass 16 to 255. The greys run from 8 (n = 232) to 238 (n = 255) in steps of 10.
    if (n >= 232) {
        const int level = 8 + 10 * (n - 232);
        return (level << 16) | (level << 8) | level;
    }
    // Red changes slowest and blue fastest. For n = 208 the cube index is 192: red step 5, green
    // step 2, blue step 0, so 255, 135, 0. Step 0 is black and the others start at 95, which is
    // why level() treats 0 apart.
    const int cube = n - 16;
    auto level = [](int step) { return step == 0 ? 0 : 55 + 40 * step; };
    return (level(cube / 36) << 16) | (level(cube / 6 % 6) << 8) | level(cube % 6);
}

Rgb rgb_of(int packed) {
    return {static_cast<std::uint8_t>(packed >> 16), static_cast<std::uint8_t>(packed >> 8), static_cast<std::uint8_t>(packed)};
}

bool hex_digit(std::uint8_t b) { return (b >= '0' && b <= '9') || (b >= 'A' && b <= 'F') || (b >= 'a' && b <= 'f'); }
// Expects a byte that hex_digit accepts. The | 0x20 folds capitals onto small letters, so 'A' and
// 'a' both give 10.
int hex_value(std::uint8_t b) { return b <= '9' ? b - '0' : (b | 0x20) - 'a' + 10; }

}  // namespace

// Packs the pen into one text-mode byte. An exact colour wins over the plain one and is brought to
// its nearest text colour; bold brightens only a plain foreground, and since it is OR-ed in, a
// colour that is already bright stays as it is.
std::uint8_t AnsiStream::Pen::attribute() const {
    int fg = true_foreground >= 0 ? nearest_text_colour(rgb_of(true_foreground)) : foreground | (bold ? 8 : 0);
    int bg = true_background >= 0 ? nearest_text_colour(rgb_of(true_background)) : background;
    // Swapping after bold is applied carries the brightness into the background: a default pen
    // with bold and reverse has 15 and 0, which become foreground 0 on background 15.
    if (reverse) std::swap(fg, bg);
    // Blink and a bright background share one bit of the byte. Which of them it means is told by
    // the art's ice_colours flag, not by the cell.
    const bool bright_background = bg >= 8 || blink;
    return static_cast<std::uint8_t>((fg & 0x0F) | ((bg & 7) << 4) | (bright_background ? blink_bit : 0));
}

AnsiStream::AnsiStream(const StreamSetup& setup) : setup_(setup) {
    // The width must be at least 1 before max_rows() divides by it, so it is clamped first and the
    // clamped value is used from here on.
    setup_.width = std::clamp(setup_.width, 1, most_columns);
    art_.width = setup_.width;
    art_.ice_colours = setup.ice_colours;
    art_.format = setup.pcboard ? ArtFormat::pcboard : ArtFormat::ansi;
    if (setup_.reserve_rows > 0 && !setup_.measure_only)
        art_.cells.reserve(2 * static_cast<std::size_t>(std::min(setup_.reserve_rows, max_rows())) * static_cast<std::size_t>(art_.width));
    if (setup_.screen_rows > 0) {
        // A screen has all its rows from the start, blank. Clamping to max_rows() makes reach_row
        // succeed here, and scroll_up relies on those rows being there.
        setup_.screen_rows = std::min(setup_.screen_rows, max_rows());
        reach_row(setup_.screen_rows - 1);
    }
}

int AnsiStream::max_rows() const {
    // At least one row is allowed even when the budget is smaller than a row. With the default
    // budget of 2^26 cells and 80 columns the limit is 838860 rows.
    return static_cast<int>(std::max<std::size_t>(1, setup_.cell_budget / static_cast<std::size_t>(setup_.width)));
}

int AnsiStream::written_columns(int row) const {
    // Rows not reached yet count as unwritten, and so does every row of a measuring pass, which
    // leaves written_ empty.
    return row >= 0 && row < static_cast<int>(written_.size()) ? written_[static_cast<std::size_t>(row)] : 0;
}

void AnsiStream::feed(std::span<const std::uint8_t> bytes) {
    for (const std::uint8_t b : bytes) {
        if (ended_) return;
        feed(b);
    }
}

void AnsiStream::feed(std::uint8_t byte) {
    // All reading state lives in members, so a sequence may stop at the end of one feed and go on
    // in the next.
    if (ended_) return;
    switch (state_) {
    case State::text: text(byte); break;
    case State::escape:
        if (byte == '[') {
            state_ = State::control;
            count_ = 0;
            in_parameter_ = is_private_ = false;
            // argument() and the colour codes read these arrays, so values left from the previous
            // sequence must go before a new one starts.
            std::fill(std::begin(parameters_), std::end(parameters_), 0);
            std::fill(std::begin(given_), std::end(given_), false);
        } else {
            // Any other escape is not drawn; the byte after it is read as text.
            state_ = State::text;
            // The state is set back first because text() may change it again: in ESC ESC [ the
            // second ESC starts a sequence of its own.
            text(byte);
        }
        break;
    case State::control: control(byte); break;
    case State::pcboard: pcboard(byte); break;
    }
}

void AnsiStream::text(std::uint8_t b) {
    if (b == substitute) {
        ended_ = true;
    } else if (b == escape) {
        state_ = State::escape;
    } else if (b == carriage_return) {
        column_ = 0;
    } else if (b == line_feed_byte) {
        line_feed();
    } else if (b == tab) {
        column_ += tab_advance;
        // Columns beyond the edge are not carried over: a tab at column 75 of 80 goes to column 0
        // of the next row. The cells passed over keep what they hold.
        if (column_ >= art_.width) next_row();
    } else if (b == '@' && setup_.pcboard) {
        held_.assign(1, b);
        state_ = State::pcboard;
    } else {
        put(b);
    }
}

// "@X" and two hex digits (background, then foreground) set the colours;
// "@CLS@" clears the screen. Anything else that starts with "@" is text.
void AnsiStream::pcboard(std::uint8_t b) {
    held_.push_back(b);
    static constexpr std::string_view clear = "@CLS@";
    // The "@" was stored by text(), so n is 2 for the first byte that comes here.
    const std::size_t n = held_.size();
    const bool colour_so_far = (n == 2 && (b == 'X' || b == 'x')) || (n >= 3 && n <= 4 && (held_[1] == 'X' || held_[1] == 'x') && hex_digit(b));
    const bool clear_so_far = n <= clear.size() && b == static_cast<std::uint8_t>(clear[n - 1]);
    if (colour_so_far && n == 4) {
        // "@X1F" gives 0x1F: foreground 7 with bold, background 1, no blink. Pen::attribute()
        // packs these back into the same 0x1F.
        const int attribute = (hex_value(held_[2]) << 4) | hex_value(held_[3]);
        // A fresh pen also drops reverse and any exact colours, which would otherwise win over the
        // ones set here.
        pen_ = Pen{};
        pen_.foreground = attribute & 7;
        pen_.bold = (attribute & 8) != 0;
        pen_.background = (attribute >> 4) & 7;
        pen_.blink = (attribute & 0x80) != 0;
        state_ = State::text;
        return;
    }
    if (clear_so_far && n == clear.size()) {
        clear_screen();
        state_ = State::text;
        return;
    }
    if (colour_so_far || clear_so_far) return;
    // Not a code: what was held is text, and the byte that broke it is read anew.
    state_ = State::text;
    // The last byte is left out because text() reads it again and it may start something new: in
    // "@@X1F" the first "@" is drawn and the second opens a colour code.
    const std::vector<std::uint8_t> held(held_.begin(), held_.end() - 1);
    for (const std::uint8_t h : held) put(h);
    text(b);
}

void AnsiStream::control(std::uint8_t b) {
    if (b >= '0' && b <= '9') {
        if (count_ < max_parameters) {
            // The cap is applied at each digit, so the product never exceeds 99999 and a long run
            // of digits cannot overflow. Parameters beyond the sixteenth are read but not stored.
            parameters_[count_] = std::min(parameters_[count_] * 10 + (b - '0'), max_parameter);
            given_[count_] = true;
        }
        in_parameter_ = true;
    } else if (b == ';') {
        // While the sequence is being read, count_ is the index of the current parameter; it
        // becomes a number of parameters only at the final byte.
        ++count_;
        in_parameter_ = false;
    } else if (b == '?' || b == '=' || b == '<' || b == '>') {
        is_private_ = true;
    } else if (b >= 0x20 && b <= 0x2F) {
        // intermediate bytes: nothing we act on
    } else if (b >= 0x40 && b <= 0x7E) {
        // Turns the index into a count: "1;31" has one semicolon and gives 2, "5;" also gives 2
        // with the second not given, and no parameters at all give 0. The cap keeps later loops
        // inside the arrays.
        count_ = std::min(count_ + (in_parameter_ || count_ > 0 ? 1 : 0), max_parameters);
        state_ = State::text;
        if (is_private_)
            private_mode(b);
        else
            act(b);
    } else {
        // Not part of a sequence: the sequence is broken, drop it and read
        // the byte as text.
        state_ = State::text;
        text(b);
    }
}

// Makes sure the row exists, growing the canvas with blank rows up to it. False means the row lies
// beyond the budget; the canvas is then marked as cut and the caller must not write.
bool AnsiStream::reach_row(int row) {
    if (row >= max_rows()) {
        cut_ = true;
        return false;
    }
    if (row < rows_) return true;
    rows_ = row + 1;
    most_rows_ = std::max(most_rows_, rows_);
    if (setup_.measure_only) return true;
    const std::size_t cells = static_cast<std::size_t>(row + 1) * static_cast<std::size_t>(art_.width);
    std::size_t bytes = art_.cells.size();
    art_.cells.resize(cells * 2);
    // resize() fills with zeros, which already is attribute 0, so only the character byte of each
    // new pair needs a value.
    for (; bytes < art_.cells.size(); bytes += 2) art_.cells[bytes] = ' ';
    written_.resize(static_cast<std::size_t>(row + 1), 0);
    // The table of exact colours stays empty until a cell needs one; from then on it must keep one
    // entry a cell.
    if (!art_.true_colour_of_cell.empty()) art_.true_colour_of_cell.resize(cells, 0);
    return true;
}

void AnsiStream::scroll_up() {
    if (setup_.measure_only) return;
    const std::size_t row_bytes_here = 2 * static_cast<std::size_t>(art_.width);
    // The source lies after the destination, so a forward copy over the same memory is correct.
    // The number of rows stays the same; the last one is blanked below.
    std::copy(art_.cells.begin() + static_cast<std::ptrdiff_t>(row_bytes_here), art_.cells.end(), art_.cells.begin());
    for (std::size_t at = art_.cells.size() - row_bytes_here; at < art_.cells.size(); at += 2) {
        art_.cells[at] = ' ';
        art_.cells[at + 1] = 0;
    }
    std::copy(written_.begin() + 1, written_.end(), written_.begin());
    written_.back() = 0;
    if (!art_.true_colour_of_cell.empty()) {
        auto& marks = art_.true_colour_of_cell;
        std::copy(marks.begin() + art_.width, marks.end(), marks.begin());
        std::fill(marks.end() - art_.width, marks.end(), 0);
    }
}

void AnsiStream::line_feed() {
    // The column goes to 0 too, so a bare LF and a CR LF do the same.
    column_ = 0;
    if (setup_.screen_rows > 0 && row_ == setup_.screen_rows - 1)
        scroll_up();
    else
        ++row_;
}

// DOS wraps as soon as the last column is written: a full row followed by
// CR LF leaves an empty row after it.
void AnsiStream::next_row() { line_feed(); }

std::uint16_t AnsiStream::true_colour_index() {
    // 0 marks a cell whose attribute byte says everything.
    if (pen_.true_foreground < 0 && pen_.true_background < 0) return 0;
    const std::uint8_t attribute = pen_.attribute();
    auto side = [&](int exact, int text_colour) { return exact >= 0 ? rgb_of(exact) : rgb_of_text_colour(text_colour); };
    const bool bright_background = (attribute & blink_bit) != 0;
    // An entry holds both sides, so when only one is exact the other is filled in from the text
    // palette. attribute() has already swapped its colours for reverse; the exact ones are swapped
    // here to match.
    const TrueColours colours{side(pen_.reverse ? pen_.true_background : pen_.true_foreground, attribute & 0x0F),
                              side(pen_.reverse ? pen_.true_foreground : pen_.true_background,
                                   ((attribute >> 4) & 7) | (bright_background ? 8 : 0))};
    return numbers_.number_of(art_, colours);
}

void AnsiStream::put(std::uint8_t character) {
    // The cursor can rest just past the last column after a forward move, so the wrap may still be
    // due.
    if (column_ >= art_.width) next_row();
    if (!reach_row(row_)) return;
    if (setup_.measure_only) {
        // The measuring pass has to wrap just as the drawing pass does, or the two would count
        // different rows.
        if (++column_ == art_.width) next_row();
        return;
    }
    const std::size_t cell = static_cast<std::size_t>(row_) * static_cast<std::size_t>(art_.width) + static_cast<std::size_t>(column_);
    art_.cells[2 * cell] = character;
    art_.cells[2 * cell + 1] = pen_.attribute();
    const std::uint16_t exact = true_colour_index();
    // The first exact colour creates the table, with 0 for the cells drawn before it. Once it
    // exists, plain cells store their 0 as well, so that an overwritten cell loses its old exact
    // colour.
    if (exact != 0 && art_.true_colour_of_cell.empty()) art_.true_colour_of_cell.assign(art_.cells.size() / 2, 0);
    if (!art_.true_colour_of_cell.empty()) art_.true_colour_of_cell[cell] = exact;
    auto& written = written_[static_cast<std::size_t>(row_)];
    // A row's mark only moves right here, since the cursor may go back and draw over earlier
    // columns.
    written = std::max<std::uint16_t>(written, static_cast<std::uint16_t>(column_ + 1));
    if (++column_ == art_.width) next_row();
}

// Blanks columns first to last, both included, clipped to the row. The blanks take attribute 0,
// not the pen's colours, and a row that was not reached is left unmade.
void AnsiStream::erase(int row, int first, int last) {
    if (setup_.measure_only || row < 0 || row >= art_.height()) return;
    first = std::max(first, 0);
    last = std::min(last, art_.width - 1);
    if (first > last) return;
    const std::size_t start = static_cast<std::size_t>(row) * static_cast<std::size_t>(art_.width);
    for (int c = first; c <= last; ++c) {
        art_.cells[2 * (start + static_cast<std::size_t>(c))] = ' ';
        art_.cells[2 * (start + static_cast<std::size_t>(c)) + 1] = 0;
        if (!art_.true_colour_of_cell.empty()) art_.true_colour_of_cell[start + static_cast<std::size_t>(c)] = 0;
    }
    auto& written = written_[static_cast<std::size_t>(row)];
    // The mark moves back only when the erased part covers the row's written end. With 40 columns
    // written, erasing 10 to 79 leaves 10, while erasing 0 to 9 leaves 40.
    if (last >= written - 1) written = std::min<std::uint16_t>(written, static_cast<std::uint16_t>(first));
}

// ANSI.SYS clears the screen and homes the cursor. A piece drawn as a
// whole is what was drawn after its last clear, as the reference renderer
// has it; a screen (an ANSImation) keeps its rows, blank.
void AnsiStream::clear_screen() {
    // The pen and the saved cursor position are kept.
    row_ = column_ = 0;
    if (setup_.screen_rows > 0) {
        erase_rows(0, art_.height() - 1);
        return;
    }
    // most_rows_ keeps its value, so a measuring pass still reports the tallest canvas there was
    // before a clear.
    rows_ = 0;
    art_.cells.clear();
    written_.clear();
    art_.true_colour_of_cell.clear();
}

void AnsiStream::erase_rows(int first, int last) {
    // An empty range does nothing, as when the part above a cursor on row 0 is erased.
    for (int r = std::max(first, 0); r <= std::min(last, art_.height() - 1); ++r) erase(r, 0, art_.width - 1);
}

int AnsiStream::argument(int index, int fallback) const {
    // A missing parameter and a 0 both take the fallback: ESC[0A moves up one row, and ESC[;5H
    // goes to row 1, column 5.
    return index < count_ && given_[index] && parameters_[index] != 0 ? parameters_[index] : fallback;
}

void AnsiStream::private_mode(std::uint8_t final_byte) {
    if (count_ > 0 && parameters_[0] == ice_mode && (final_byte == 'h' || final_byte == 'l')) art_.ice_colours = final_byte == 'h';
}

void AnsiStream::act(std::uint8_t final_byte) {
    // Without a screen the limit is one row past the last one allowed, so text sent there is
    // refused by reach_row and marks the cut instead of drawing over the last row.
    const int bottom = setup_.screen_rows > 0 ? setup_.screen_rows - 1 : max_rows();
    switch (final_byte) {
    case 'm': select_graphic_rendition(); return;
    case 'A': row_ = std::max(0, row_ - argument(0, 1)); break;
    case 'B': row_ = std::min(bottom, row_ + argument(0, 1)); break;
    // Forward stops just past the last column: the next character wraps.
    case 'C': column_ = std::min(art_.width, column_ + argument(0, 1)); break;
    case 'D': column_ = std::max(0, std::min(column_, art_.width) - argument(0, 1)); break;
    case 'H':
    case 'f':
        // argument() gives at least 1 here, so taking 1 off to get from the sequence's count to
        // ours cannot go below 0.
        row_ = std::min(bottom, argument(0, 1) - 1);
        column_ = std::min(art_.width - 1, argument(1, 1) - 1);
        break;
    case 's':
        saved_row_ = row_;
        saved_column_ = column_;
        break;
    case 'u':
        // Without an earlier save this goes to the top left corner, where both values start.
        row_ = saved_row_;
        column_ = saved_column_;
        break;
    case 'J': {
        // Read directly and not through argument(), as 0 is a mode of its own here and also what a
        // missing parameter holds.
        const int mode = count_ > 0 ? parameters_[0] : 0;
        if (mode == 2) {
            clear_screen();
        } else if (mode == 0) {
            erase(row_, column_, art_.width - 1);
            erase_rows(row_ + 1, art_.height() - 1);
        } else if (mode == 1) {
            erase_rows(0, row_ - 1);
            erase(row_, 0, column_);
        }
        break;
    }
    case 'K': {
        const int mode = count_ > 0 ? parameters_[0] : 0;
        if (mode == 0) erase(row_, column_, art_.width - 1);
        if (mode == 1) erase(row_, 0, column_);
        if (mode == 2) erase(row_, 0, art_.width - 1);
        break;
    }
    case 't': {
        // PabloDraw's 24-bit colours: ESC[0;R;G;Bt the background, ESC[1;R;G;Bt the foreground.
        if (count_ < 4) break;
        // Each part is capped at 255 so that it cannot spill into its neighbour's bits.
        const int rgb = (std::min(parameters_[1], 255) << 16) | (std::min(parameters_[2], 255) << 8) | std::min(parameters_[3], 255);
        if (parameters_[0] == 0) pen_.true_background = rgb;
        if (parameters_[0] == 1) pen_.true_foreground = rgb;
        break;
    }
    default: return;  // other sequences draw nothing
    }
}

void AnsiStream::select_graphic_rendition() {
    if (count_ == 0) {  // a bare ESC[m is a reset
        pen_ = Pen{};
        return;
    }
    const int* p = parameters_;
    // Codes act from left to right, so "1;0" ends with a plain pen. An empty parameter holds 0 and
    // resets as well: ESC[;31m is a reset, then red.
    for (int i = 0; i < count_; ++i) {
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
            // An exact colour wins in attribute(), so a plain one shows only once the exact one is
            // dropped. Bold is kept: "1;31" draws with 4 | 8 = 12.
            pen_.true_foreground = -1;
        } else if (n == 39) {
            pen_.foreground = Pen{}.foreground;
            pen_.true_foreground = -1;
        } else if (n >= 40 && n <= 47) {
            pen_.background = text_colour_of_sgr[n - 40];
            pen_.true_background = -1;
        } else if (n == 49) {
            pen_.background = Pen{}.background;
            pen_.true_background = -1;
        } else if (n >= 90 && n <= 97) {
            // Bright by its number, not by bold: 91 gives 4 + 8 = 12, and a later 22 does not dim
            // it.
            pen_.foreground = text_colour_of_sgr[n - 90] + 8;
            pen_.true_foreground = -1;
        } else if (n >= 100 && n <= 107) {
            pen_.background = text_colour_of_sgr[n - 100] + 8;
            pen_.true_background = -1;
        } else if (n == 38 || n == 48) {
            int& exact = n == 38 ? pen_.true_foreground : pen_.true_background;
            int& plain = n == 38 ? pen_.foreground : pen_.background;
            if (i + 2 < count_ && p[i + 1] == 5) {
                const int colour = std::min(p[i + 2], 255);
                if (colour < 16) {
                    // The low three bits are reordered and the bright bit kept: colour 9 becomes 4
                    // + 8 = 12.
                    plain = text_colour_of_sgr[colour & 7] + (colour & 8);
                    exact = -1;
                } else {
                    exact = rgb_of_xterm_colour(colour);
                }
                // The operands must be stepped over, or the 1 in "38;5;1" would be read again as
                // bold.
                i += 2;
            } else if (i + 4 < count_ && p[i + 1] == 2) {
                exact = (std::min(p[i + 2], 255) << 16) | (std::min(p[i + 3], 255) << 8) | std::min(p[i + 4], 255);
                i += 4;
            } else {
                i = count_;  // a broken extended colour: the rest is not read
            }
        }
    }
}

TextArt AnsiStream::finish() {
    // Memory left over from growing is given back when it is worth a copy.
    if (art_.cells.capacity() > art_.cells.size() + art_.cells.size() / 8) art_.cells.shrink_to_fit();
    art_.true_colour_of_cell.shrink_to_fit();
    if (cut_)
        art_.notes.push_back("the art goes on below row " + std::to_string(max_rows()) + ": it is cut there");
    // art_ is moved out, so art() has nothing dependable to show afterwards.
    return std::move(art_);
}

}  // namespace prism::art
