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
    termios raw{};
    std::atomic<bool> repaint{false};  // taken back after a stop: the screen needs drawing afresh
    std::array<RestoreBytes, 2> restore{};
    std::atomic<int> current{0};
    int wake_write = -1;
};
SessionState state;

static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free);

// Every signal whose default action ends the program (SIGKILL aside; the
// real-time signals are added when the handlers are set).
constexpr std::array ending_signals = {
    SIGINT,    SIGTERM, SIGHUP,  SIGQUIT, SIGSEGV, SIGBUS, SIGFPE,  SIGILL, SIGABRT,   SIGUSR1, SIGUSR2,
    SIGALRM,   SIGVTALRM, SIGPROF, SIGXFSZ, SIGXCPU, SIGSYS, SIGTRAP, SIGPWR, SIGPIPE, SIGIO,   SIGSTKFLT,
};
constexpr int most_realtime_signals = 64;
// Every handler this session sets, and what was there before it.
constexpr std::size_t handled_count = ending_signals.size() + most_realtime_signals + 3;
std::array<int, handled_count> handled{};
std::array<struct sigaction, handled_count> previous{};
std::size_t handled_used = 0;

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

void wake_up() noexcept {
    const char byte = 0;
    [[maybe_unused]] const auto ignored = ::write(state.wake_write, &byte, 1);
}

void on_window_change(int) {
    const int saved_errno = errno;
    wake_up();
    errno = saved_errno;
}

// Continued (after our own stop, or a SIGSTOP): raw mode and the alternate
// screen again, and a full repaint, since the shell has had the terminal.
void take_back() noexcept {
    if (!state.active) return;
    if (state.termios_fd >= 0) ::tcsetattr(state.termios_fd, TCSANOW, &state.raw);
    if (!state.armed.exchange(true))
        write_all(state.output_fd, TerminalSession::start_sequence.data(), TerminalSession::start_sequence.size());
    state.repaint = true;
    wake_up();
}

void on_continue(int) {
    const int saved_errno = errno;
    take_back();
    errno = saved_errno;
}

void on_stop(int);

void catch_stop() {
    struct sigaction stop {};
    stop.sa_handler = on_stop;
    sigemptyset(&stop.sa_mask);
    stop.sa_flags = SA_RESTART;
    ::sigaction(SIGTSTP, &stop, nullptr);
}

// The terminal as it was for the shell, then the stop itself (the default
// action); on return the program has been continued, or was never stopped
// (an orphaned process group ignores the stop).
void on_stop(int) {
    const int saved_errno = errno;
    TerminalSession::restore();
    struct sigaction stop {};
    stop.sa_handler = SIG_DFL;
    sigemptyset(&stop.sa_mask);
    ::sigaction(SIGTSTP, &stop, nullptr);
    sigset_t stop_only;
    sigemptyset(&stop_only);
    sigaddset(&stop_only, SIGTSTP);
    ::sigprocmask(SIG_UNBLOCK, &stop_only, nullptr);
    ::raise(SIGTSTP);
    catch_stop();
    take_back();
    errno = saved_errno;
}

// Sets `handler` for `signal_number`, remembering what was there. A signal
// that is ignored (nohup, a shell without job control) stays ignored.
void handle(int signal_number, const struct sigaction& handler) {
    struct sigaction before {};
    ::sigaction(signal_number, nullptr, &before);
    if (before.sa_handler == SIG_IGN) return;
    handled[handled_used] = signal_number;
    previous[handled_used] = before;
    ++handled_used;
    ::sigaction(signal_number, &handler, nullptr);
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
        state.raw = raw_mode_of(state.saved);
        ::tcsetattr(input_fd, TCSANOW, &state.raw);
    }
    state.repaint = false;
    state.armed = true;
    handled_used = 0;
    if (handle_signals_) {
        struct sigaction ending {};
        ending.sa_handler = on_ending_signal;
        sigemptyset(&ending.sa_mask);
        ending.sa_flags = SA_RESETHAND | SA_NODEFER;
        for (const int signal_number : ending_signals) handle(signal_number, ending);
        for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX && signal_number < SIGRTMIN + most_realtime_signals;
             ++signal_number)
            handle(signal_number, ending);
        struct sigaction other {};
        sigemptyset(&other.sa_mask);
        other.sa_flags = SA_RESTART;
        other.sa_handler = on_window_change;
        handle(SIGWINCH, other);
        other.sa_handler = on_continue;
        handle(SIGCONT, other);
        other.sa_handler = on_stop;
        handle(SIGTSTP, other);
    }
    write_all(output_fd, start_sequence.data(), start_sequence.size());
}

TerminalSession::~TerminalSession() {
    restore();
    for (std::size_t i = 0; i < handled_used; ++i) ::sigaction(handled[i], &previous[i], nullptr);
    handled_used = 0;
    ::close(wake_read_);
    ::close(state.wake_write);
    state.wake_write = -1;
    state.active = false;
}

void TerminalSession::set_restore_prefix(std::string_view bytes) { set_restore_bytes(bytes); }

bool TerminalSession::take_repaint() { return state.repaint.exchange(false); }

void TerminalSession::drain_wake() const {
    char buffer[64];
    while (::read(wake_read_, buffer, sizeof buffer) > 0) {
    }
}

}  // namespace prism::terminal
