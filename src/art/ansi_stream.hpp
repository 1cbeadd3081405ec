// ANSI art read a byte at a time, as a terminal of the time read it off the
// line: text, CR/LF/TAB, CSI sequences (colours, cursor moves, erasing, the
// iCE mode, PabloDraw's 24-bit colours) and, for PCBoard files, the @X colour
// codes. The same reader draws a whole piece at once and plays an ANSImation
// a few bytes at a time, so a sequence split between two feeds reads as one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <span>
#include <vector>

#include "art/text_art.hpp"

namespace prism::art {

struct StreamSetup {
    int width = screen_columns;
    bool pcboard = false;      // read @X and @CLS@
    bool ice_colours = false;  // the SAUCE flag; ESC[?33h/l in the art change it
    // 0: the canvas grows downwards as far as the art goes. N: a screen of N
    // rows, as an ANSImation expects; text past the bottom scrolls it up.
    int screen_rows = 0;
    // The most cells the canvas may hold; a cursor sent further down than
    // this allows stops at the last row it may have.
    std::size_t cell_budget = std::size_t{1} << 26;
    // Only find how many rows the art reaches, drawing nothing: a first pass
    // so that the drawing pass can take its memory in one piece.
    bool measure_only = false;
    int reserve_rows = 0;  // rows to take memory for at once
};

// The width SAUCE gives a stream of `content_size` bytes, 80 when it gives
// none or one that cannot be right (said in `notes`).
int stream_width(const std::optional<SauceFacts>& sauce, std::size_t content_size, std::vector<std::string>& notes);
// The most cells a stream of `art_bytes` bytes may draw.
std::size_t stream_cell_budget(std::size_t art_bytes, int width);

class AnsiStream {
public:
    explicit AnsiStream(const StreamSetup& setup);

    // Reads the bytes; SUB (0x1A) ends the art and whatever follows is passed over.
    void feed(std::span<const std::uint8_t> bytes);
    void feed(std::uint8_t byte);
    bool ended() const { return ended_; }

    // The cells so far (rows below the last one reached are not there yet).
    const TextArt& art() const { return art_; }
    // How far the cells of row `row` were written: cells from there on are
    // blank because nothing wrote them.
    int written_columns(int row) const;
    int cursor_row() const { return row_; }
    int cursor_column() const { return column_; }
    bool ice_colours() const { return art_.ice_colours; }
    // The canvas was cut at its cell budget.
    bool cut() const { return cut_; }
    // The most rows the canvas had at any time (measured or drawn).
    int most_rows() const { return most_rows_; }

    // The finished piece; the stream is spent.
    TextArt finish();

private:
    enum class State { text, escape, control, pcboard };
    struct Pen {
        int foreground = 7, background = 0;
        bool bold = false, blink = false, reverse = false;
        int true_foreground = -1, true_background = -1;  // 0xRRGGBB or -1
        std::uint8_t attribute() const;
    };

    void text(std::uint8_t byte);
    void control(std::uint8_t byte);
    void pcboard(std::uint8_t byte);
    void put(std::uint8_t character);
    void next_row();
    void line_feed();
    bool reach_row(int row);
    void erase(int row, int first, int last);
    void erase_rows(int first, int last);
    void clear_screen();
    void scroll_up();
    void act(std::uint8_t final_byte);
    void private_mode(std::uint8_t final_byte);
    void select_graphic_rendition();
    int argument(int index, int fallback) const;
    std::uint16_t true_colour_index();
    int max_rows() const;

    TextArt art_;
    StreamSetup setup_;
    std::vector<std::uint16_t> written_;  // one a row
    State state_ = State::text;
    bool ended_ = false, cut_ = false;
    Pen pen_;
    int row_ = 0, column_ = 0, saved_row_ = 0, saved_column_ = 0;
    int rows_ = 0, most_rows_ = 0;  // rows the canvas has now, and had at most
    // The sequence being read.
    static constexpr int max_parameters = 16;
    int parameters_[max_parameters] = {};
    bool given_[max_parameters] = {};
    int count_ = 0;
    bool in_parameter_ = false, is_private_ = false;
    std::vector<std::uint8_t> held_;  // a PCBoard code being read
    TrueColourNumbers numbers_;
};

}  // namespace prism::art
