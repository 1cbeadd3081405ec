// The real backend: the controlling terminal in raw mode, showing the model
// in colour with code page 437 glyphs, reading keys through libtermkey.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "console/platform.hpp"
#include "console/terminal/terminal_colour.hpp"
#include "console/terminal/terminal_output.hpp"

namespace prism {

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
    std::optional<bool> utf8;             // when empty: the locale decides
    // Without UTF-8: the terminal shows every byte 128-255 as its CP437
    // glyph (a BBS terminal), so 128-159 need no stand-ins.
    bool cp437_terminal = false;
    std::string terminal_name;            // for libtermkey; when empty, $TERM
    bool handle_signals = true;           // restore on SIGINT, SIGTERM, crashes; SIGWINCH
    std::function<Clock::time_point()> clock;  // when empty, the steady clock
    std::chrono::milliseconds palette_timeout{100};
    int stdout_fd = 1;  // where write_stdout's text goes, after the terminal is restored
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

    terminal::ColourMode colour_mode() const;
    bool utf8() const;
    terminal::GlyphEncoding glyph_encoding() const;
    std::uint64_t bytes_written() const;  // everything sent to the terminal so far

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace prism
