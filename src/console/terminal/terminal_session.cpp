// Raw mode and the signal handlers. Everything a signal handler needs is in
// plain static storage, prepared before any handler is installed.
#include "console/terminal/terminal_session.hpp"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>

#include "console/console.hpp"

namespace prism::terminal {

namespace {
constexpr std::size_t restore_capacity = 4096;

// Two buffers, so the restore bytes can be replaced while a signal may
// arrive: the handler reads whichever `current` names.
struct RestoreBytes {
    std::array<char, restore_capacity> bytes{};
    std::size_t length = 0;
};

struct SessionState {
    std::atomic<bool> active{false};  // a session exists
    std::atomic<bool> armed{false};   // the terminal still needs restoring
    int output_fd = -1;
    int termios_fd = -1;  // -1: the input is no terminal, no termios to put back
    termios saved{};
    std::array<RestoreBytes, 2> restore{};
    std::atomic<int> current{0};
    int wake_write = -1;
};
SessionState state;

static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free);

constexpr std::array ending_signals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
std::array<struct sigaction, ending_signals.size()> previous_ending{};
struct sigaction previous_winch{};

void write_all(int fd, const char* bytes, std::size_t length) noexcept {
    while (length > 0) {
        const auto written = ::write(fd, bytes, length);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        bytes += written;
        length -= static_cast<std::size_t>(written);
    }
}

// Restore, then die of the same signal: SA_RESETHAND has put back the
// default action and SA_NODEFER lets it be delivered at once.
void on_ending_signal(int signal_number) {
    const int saved_errno = errno;
    TerminalSession::restore();
    ::raise(signal_number);
    errno = saved_errno;
}

void on_window_change(int) {
    const int saved_errno = errno;
    const char byte = 0;
    [[maybe_unused]] const auto ignored = ::write(state.wake_write, &byte, 1);
    errno = saved_errno;
}

void set_restore_bytes(std::string_view prefix) {
    const int next = 1 - state.current.load();
    auto& slot = state.restore[static_cast<std::size_t>(next)];
    const auto total = prefix.size() + TerminalSession::restore_sequence.size();
    if (total > slot.bytes.size()) throw ConsoleFailure("Terminal restore sequence too long");
    // CAN, then what was asked for first, then the rest of the sequence.
    std::memcpy(slot.bytes.data(), TerminalSession::restore_sequence.data(), 1);
    if (!prefix.empty()) std::memcpy(slot.bytes.data() + 1, prefix.data(), prefix.size());
    std::memcpy(slot.bytes.data() + 1 + prefix.size(), TerminalSession::restore_sequence.data() + 1,
                TerminalSession::restore_sequence.size() - 1);
    slot.length = total;
    state.current.store(next);
}

termios raw_mode_of(termios mode) {
    mode.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    mode.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    mode.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    mode.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
    mode.c_cflag |= CS8;
    mode.c_cc[VMIN] = 1;
    mode.c_cc[VTIME] = 0;
    return mode;
}
}  // namespace

void TerminalSession::restore() noexcept {
    if (!state.armed.exchange(false)) return;
    const auto& slot = state.restore[static_cast<std::size_t>(state.current.load())];
    write_all(state.output_fd, slot.bytes.data(), slot.length);
    if (state.termios_fd >= 0) ::tcsetattr(state.termios_fd, TCSANOW, &state.saved);
}

TerminalSession::TerminalSession(int input_fd, int output_fd, bool handle_signals) : handle_signals_(handle_signals) {
    if (state.active.exchange(true)) throw ConsoleFailure("The terminal is already in use by this program");
    state.output_fd = output_fd;
    state.termios_fd = -1;
    set_restore_bytes({});
    int wake[2];
    if (::pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) {
        state.active = false;
        throw ConsoleFailure("Cannot create the terminal's wake-up pipe");
    }
    wake_read_ = wake[0];
    state.wake_write = wake[1];

    if (::isatty(input_fd) && ::tcgetattr(input_fd, &state.saved) == 0) {
        state.termios_fd = input_fd;
        const auto raw = raw_mode_of(state.saved);
        ::tcsetattr(input_fd, TCSANOW, &raw);
    }
    state.armed = true;
    if (handle_signals_) {
        struct sigaction ending {};
        ending.sa_handler = on_ending_signal;
        sigemptyset(&ending.sa_mask);
        ending.sa_flags = SA_RESETHAND | SA_NODEFER;
        for (std::size_t i = 0; i < ending_signals.size(); ++i) ::sigaction(ending_signals[i], &ending, &previous_ending[i]);
        struct sigaction winch {};
        winch.sa_handler = on_window_change;
        sigemptyset(&winch.sa_mask);
        winch.sa_flags = SA_RESTART;
        ::sigaction(SIGWINCH, &winch, &previous_winch);
    }
    write_all(output_fd, start_sequence.data(), start_sequence.size());
}

TerminalSession::~TerminalSession() {
    restore();
    if (handle_signals_) {
        for (std::size_t i = 0; i < ending_signals.size(); ++i) ::sigaction(ending_signals[i], &previous_ending[i], nullptr);
        ::sigaction(SIGWINCH, &previous_winch, nullptr);
    }
    ::close(wake_read_);
    ::close(state.wake_write);
    state.wake_write = -1;
    state.active = false;
}

void TerminalSession::set_restore_prefix(std::string_view bytes) { set_restore_bytes(bytes); }

void TerminalSession::drain_wake() const {
    char buffer[64];
    while (::read(wake_read_, buffer, sizeof buffer) > 0) {
    }
}

}  // namespace prism::terminal
