// The real backend: the controlling terminal in raw mode, showing the model
// in colour with code page 437 glyphs, reading keys and answers through the
// input tokenizer, pacing frames by the link pacer.
//
// It runs on any descriptor pair: without a terminal under them there is no
// raw mode to set (TerminalSession leaves them as they are), `size` gives
// the screen's size when TIOCGWINSZ cannot, and the pacer learns the link
// without a single answer (a socket's output queue, the bytes a full
// descriptor takes). A door or telnet mode is a TerminalSetup on its
// descriptors, not a backend of its own.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "console/platform.hpp"
#include "console/terminal/terminal_colour.hpp"
#include "console/terminal/terminal_output.hpp"

namespace prism {

// What sits between the backend and a line that is no terminal (a telnet
// connection): every byte read goes through decode() before the tokenizer,
// every byte written through encode(), and what the line's own protocol has
// to answer (take_replies) is sent as it is.
class LineCodec {
public:
    virtual ~LineCodec() = default;
    virtual std::string decode(std::string_view bytes) = 0;
    virtual std::string encode(std::string_view bytes) = 0;
    virtual std::string take_replies() = 0;
};

// The limits a caller's line may have: no key for the idle time, or the
// time the caller was given is up.
enum class LineLimit { idle, time_up };

// What the backend runs on. open() fills it in for the controlling
// terminal; tests and benchmarks give a pty, a pipe or a memory file.
struct TerminalSetup {
    int input_fd = -1, output_fd = -1;
    bool owns_fds = false;  // close them at the end
    // The terminal's size; when empty, asked of the output (TIOCGWINSZ).
    std::function<terminal::TerminalSize()> size;
    // When empty: the palette is asked for (palette mode if it answers),
    // else COLORTERM and TERM decide.
    std::optional<terminal::ColourMode> colour_mode;
    // When empty: the locale decides, and when it does not name UTF-8 the
    // terminal is asked (unless cp437_terminal).
    std::optional<bool> utf8;
    // Without UTF-8: the terminal shows every byte 128-255 as its CP437
    // glyph (a BBS terminal), so 128-159 need no stand-ins.
    bool cp437_terminal = false;
    std::string terminal_name;            // for libtermkey; when empty, $TERM
    bool handle_signals = true;           // restore on SIGINT, SIGTERM, crashes; SIGWINCH
    std::function<Clock::time_point()> clock;  // when empty, the steady clock
    // How long the questions before the first frame (the palette, UTF-8)
    // wait for their answers at most.
    std::chrono::milliseconds palette_timeout{100};
    int stdout_fd = 1;  // where write_stdout's text goes, after the terminal is restored

    // A caller's line rather than a terminal of one's own:
    std::shared_ptr<LineCodec> line_codec;  // none: bytes go as they are
    terminal::SgrStyle sgr_style = terminal::SgrStyle::standard;
    // false: no status request after a frame, for a terminal that would not
    // answer one (the pacer then goes by the output queue).
    bool frame_answers = true;
    std::optional<double> link_bytes_per_second;  // the pacer's first guess
    // The other end going away (the input ends, a write fails) is a hang-up:
    // the program ends as by its own end, status 0, without credits. False:
    // a failure (ConsoleFailure), as for a terminal of one's own.
    bool hang_up_ends = false;
    // When a limit runs out the program ends as by a hang-up, and
    // limit_reached() says which it was.
    std::optional<Clock::duration> idle_limit;  // no key for this long
    std::optional<Clock::time_point> end_by;    // on the setup's clock
};

class TerminalPlatform : public Platform {
public:
    // Takes over the controlling terminal; throws ConsoleFailure with a clear
    // message when there is none. The terminal is restored by the destructor
    // and on every signal that ends the program. The setup's descriptors are
    // the terminal's own; its other settings are kept.
    static std::unique_ptr<TerminalPlatform> open(TerminalSetup setup = {});

    explicit TerminalPlatform(TerminalSetup setup);
    ~TerminalPlatform() override;

    void present(const Model& model) override;
    void scroll_hint(int top, int bottom, bool up) override;
    std::string poll_key() override;
    void wait_for_input() override;
    Clock::time_point now() override;
    void wait_until(Clock::time_point deadline) override;
    void beep(double frequency, double ticks) override;
    void write_stdout(std::string_view text) override;
    // Wide art shows on as many of the terminal's columns as it needs.
    int viewer_columns(int art_columns) override;

    terminal::ColourMode colour_mode() const;
    bool utf8() const;
    terminal::GlyphEncoding glyph_encoding() const;
    std::uint64_t bytes_written() const;  // everything sent to the terminal so far
    // The setup's limit that ended the program, if one did.
    std::optional<LineLimit> limit_reached() const;
    // What input holds in memory now: bytes of unfinished sequences and keys queued.
    std::size_t input_held() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace prism
