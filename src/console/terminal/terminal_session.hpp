// The terminal taken over for the length of the program: raw mode, the
// alternate screen, no cursor, no auto-wrap; and the way back, on every way
// out, signals included.
#pragma once

#include <string_view>

namespace prism::terminal {

class TerminalSession {
public:
    // Puts `input_fd` into raw mode (when it is a terminal) and writes the
    // start sequence to `output_fd`. With `handle_signals`, every signal
    // that ends a program restores the terminal and then takes its default
    // action; SIGTSTP restores it and stops, SIGCONT takes it back (and asks
    // for a repaint); SIGWINCH makes wake_fd() readable. Signals that were
    // ignored stay ignored. One session at a time; a second throws
    // ConsoleFailure.
    TerminalSession(int input_fd, int output_fd, bool handle_signals);
    ~TerminalSession();
    TerminalSession(const TerminalSession&) = delete;
    TerminalSession& operator=(const TerminalSession&) = delete;

    // Bytes sent first when the terminal is restored (the palette as found).
    void set_restore_prefix(std::string_view bytes);

    // Readable after a SIGWINCH; drain it with drain_wake().
    int wake_fd() const { return wake_read_; }
    void drain_wake() const;

    // True once after the terminal was taken back from a stop: everything
    // on it is to be drawn again.
    bool take_repaint();

    // Restores the terminal of the running session, once; safe to call from
    // a signal handler (precomputed bytes, write(2), tcsetattr(3)).
    static void restore() noexcept;

    static constexpr std::string_view start_sequence = "\x1b[?1049h\x1b[?25l\x1b[?7l";
    // CAN first abandons any sequence a signal cut short.
    static constexpr std::string_view restore_sequence = "\x18\x1b[0m\x1b[r\x1b[?7h\x1b[?25h\x1b[?1049l";

private:
    bool handle_signals_;
    int wake_read_ = -1;
};

}  // namespace prism::terminal
