// The terminal backend put together: the session (raw mode, signals), the
// palette question, the diff writer for output and libtermkey for input,
// with one poll(2) loop that sleeps until a key, a resize or a blink.
#include "console/terminal/terminal_platform.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <deque>

#include "console/bios_keys.hpp"
#include "console/console.hpp"
#include "console/keys.hpp"
#include "console/terminal/palette_query.hpp"
#include "console/terminal/terminal_capabilities.hpp"
#include "console/terminal/terminal_input.hpp"
#include "console/terminal/terminal_session.hpp"

namespace prism {

using namespace terminal;

namespace {
constexpr auto bell_spacing = std::chrono::milliseconds(250);
// While the screen does not fit, the size is looked at this often even
// without a SIGWINCH (when signals are not ours to handle).
constexpr auto size_check_interval = std::chrono::milliseconds(500);
constexpr std::size_t read_chunk = 4096;

int milliseconds_until(Clock::time_point from, Clock::time_point to) {
    if (to <= from) return 0;
    // Rounded up, so the wake-up is never early.
    return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(to - from).count());
}

timespec timespec_of(Clock::duration span) {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(span);
    const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(span - seconds);
    return {static_cast<time_t>(seconds.count()), static_cast<long>(nanoseconds.count())};
}
}  // namespace

struct TerminalPlatform::State {
    TerminalSetup setup;
    ColourMode mode = ColourMode::ansi16;
    bool utf8 = true;
    std::unique_ptr<TerminalSession> session;
    std::unique_ptr<FrameWriter> writer;
    std::unique_ptr<KeyReader> reader;
    std::string pending;  // output not yet written
    std::deque<std::string> keys;
    std::optional<Model> last_model;
    bool blinking = false;  // the last model has cells with the blink bit
    Clock::time_point epoch;
    std::optional<Clock::time_point> last_bell;
    std::string deferred_stdout;
    std::uint64_t bytes_written = 0;

    explicit State(TerminalSetup s) : setup(std::move(s)) {}
    ~State();

    Clock::time_point now() const { return setup.clock ? setup.clock() : Clock::now(); }
    TerminalSize size() const;
    void flush();
    void show(const Model& model);
    bool read_input(int timeout_ms);
    bool read_input(const timespec* timeout);
    void take_keys();
    void repaint_if_taken_back();
};

TerminalPlatform::State::~State() {
    try {
        flush();
    } catch (...) {
        // The terminal is going away; restoring it still has to be tried.
    }
    session.reset();
    if (setup.owns_fds) {
        ::close(setup.input_fd);
        if (setup.output_fd != setup.input_fd) ::close(setup.output_fd);
    }
    // Text meant for standard output shows once the normal screen is back.
    std::string_view rest = deferred_stdout;
    while (!rest.empty()) {
        const auto written = ::write(setup.stdout_fd, rest.data(), rest.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) break;
        rest.remove_prefix(static_cast<std::size_t>(written));
    }
}

TerminalSize TerminalPlatform::State::size() const {
    if (setup.size) return setup.size();
    for (int fd : {setup.output_fd, setup.input_fd}) {
        winsize window{};
        if (::ioctl(fd, TIOCGWINSZ, &window) == 0 && window.ws_col > 0 && window.ws_row > 0) return {window.ws_col, window.ws_row};
    }
    return {};
}

// One write(2) for everything gathered since the last one.
void TerminalPlatform::State::flush() {
    std::string_view rest = pending;
    while (!rest.empty()) {
        const auto written = ::write(setup.output_fd, rest.data(), rest.size());
        if (written < 0 && errno == EINTR) continue;
        if (written < 0 && errno == EAGAIN) {
            pollfd output{setup.output_fd, POLLOUT, 0};
            ::poll(&output, 1, -1);
            continue;
        }
        if (written <= 0) {
            pending.clear();
            throw ConsoleFailure("The terminal has gone away");
        }
        bytes_written += static_cast<std::uint64_t>(written);
        rest.remove_prefix(static_cast<std::size_t>(written));
    }
    pending.clear();
}

void TerminalPlatform::State::show(const Model& model) {
    if (session->take_repaint()) writer->invalidate();
    writer->present(model, size(), blink_shown(now() - epoch), pending);
    if (!last_model || &model != &*last_model) {
        last_model = model;
        blinking = model_blinks(model);
    }
    flush();
}

// Reads what the terminal has sent, waiting at most `timeout_ms` (-1: no
// limit) for it or for the wake-up pipe. True when something woke it.
bool TerminalPlatform::State::read_input(int timeout_ms) {
    if (timeout_ms < 0) return read_input(nullptr);
    const auto timeout = timespec_of(std::chrono::milliseconds(timeout_ms));
    return read_input(&timeout);
}

bool TerminalPlatform::State::read_input(const timespec* timeout) {
    std::array<pollfd, 2> watched{{{setup.input_fd, POLLIN, 0}, {session->wake_fd(), POLLIN, 0}}};
    const int ready = ::ppoll(watched.data(), watched.size(), timeout, nullptr);
    repaint_if_taken_back();
    if (ready < 0 && errno == EINTR) return true;
    if (ready <= 0) return false;
    if (watched[1].revents & POLLIN) session->drain_wake();
    if (watched[0].revents & POLLIN) {
        char buffer[read_chunk];
        const auto got = ::read(setup.input_fd, buffer, sizeof buffer);
        if (got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN)) throw ConsoleFailure("The terminal was closed");
        if (got > 0) reader->push({buffer, static_cast<std::size_t>(got)}, now());
    } else if (watched[0].revents & (POLLHUP | POLLERR | POLLNVAL)) {
        throw ConsoleFailure("The terminal was closed");
    }
    return true;
}

// After a stop the screen is drawn afresh at once, not at the next frame.
void TerminalPlatform::State::repaint_if_taken_back() {
    if (last_model && session->take_repaint()) {
        writer->invalidate();
        show(*last_model);
    }
}

// Every whole key libtermkey has, into the queue. Ctrl-C ends the program
// the way it ends any other: the SIGINT handler restores the terminal and
// the signal's default action follows. Ctrl-Z suspends it the same way,
// when the signals are ours.
void TerminalPlatform::State::take_keys() {
    for (;;) {
        auto key = reader->next_key(now());
        if (key.empty()) return;
        if (key == key::interrupt) {  // raw mode hands Ctrl-C over as a key
            flush();
            ::raise(SIGINT);
            // Still here: SIGINT is ignored, blocked or caught elsewhere. End anyway.
            throw TerminalInterrupted{};
        }
        if (key == key::suspend && setup.handle_signals) {  // Ctrl-Z, likewise
            flush();
            ::raise(SIGTSTP);
            repaint_if_taken_back();
            continue;
        }
        keys.push_back(std::move(key));
    }
}

std::unique_ptr<TerminalPlatform> TerminalPlatform::open(TerminalSetup setup) {
    // A terminal that says it has no cursor movement would show the escape
    // sequences as text.
    if (Environment::of_process().term == "dumb")
        throw ConsoleFailure("this terminal (TERM=dumb) cannot show the magazine: Prism needs a full-screen terminal");
    const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        throw ConsoleFailure(std::string("Prism needs a terminal to run in, and there is none here (/dev/tty: ") +
                             std::strerror(errno) + ")");
    if (!::isatty(fd)) {
        ::close(fd);
        throw ConsoleFailure("Prism needs a terminal to run in: /dev/tty is no terminal");
    }
    setup.input_fd = setup.output_fd = fd;
    setup.owns_fds = true;
    return std::make_unique<TerminalPlatform>(std::move(setup));
}

TerminalPlatform::TerminalPlatform(TerminalSetup setup) : state_(std::make_unique<State>(std::move(setup))) {
    auto& s = *state_;
    const auto environment = Environment::of_process();
    s.utf8 = s.setup.utf8.value_or(locale_is_utf8(environment));
    s.session = std::make_unique<TerminalSession>(s.setup.input_fd, s.setup.output_fd, s.setup.handle_signals);

    std::string typed_meanwhile;
    if (s.setup.colour_mode) {
        s.mode = *s.setup.colour_mode;
    } else if (auto found = query_palette(s.setup.input_fd, s.setup.output_fd, s.setup.palette_timeout, typed_meanwhile)) {
        s.mode = ColourMode::palette;
        s.session->set_restore_prefix(palette_restore(*found));
    } else {
        s.mode = colour_mode_of(environment);
    }
    const auto encoding = s.utf8                    ? GlyphEncoding::utf8
                          : s.setup.cp437_terminal ? GlyphEncoding::cp437_raw
                                                   : GlyphEncoding::cp437;
    s.writer = std::make_unique<FrameWriter>(s.mode, encoding);
    s.reader = std::make_unique<KeyReader>(s.setup.terminal_name.empty() ? environment.term : s.setup.terminal_name,
                                           s.utf8 ? InputEncoding::utf8 : InputEncoding::cp437);
    s.epoch = s.now();
    if (!typed_meanwhile.empty()) s.reader->push(typed_meanwhile, s.epoch);
}

TerminalPlatform::~TerminalPlatform() = default;

void TerminalPlatform::present(const Model& model) { state_->show(model); }

void TerminalPlatform::scroll_hint(int top, int bottom, bool up) {
    // Gathered with the next frame's bytes: one write shows the scroll and
    // the new row together.
    state_->writer->scroll(top, bottom, up, state_->pending);
}

std::string TerminalPlatform::poll_key() {
    auto& s = *state_;
    if (s.keys.empty()) {
        while (s.read_input(0)) {
        }
        s.take_keys();
    }
    if (s.keys.empty()) return {};
    auto key = std::move(s.keys.front());
    s.keys.pop_front();
    return key;
}

void TerminalPlatform::wait_for_input() {
    auto& s = *state_;
    s.flush();
    for (;;) {
        s.take_keys();
        if (!s.keys.empty()) return;
        // Sleep until input, or until the next thing to redraw by itself.
        const auto now = s.now();
        std::optional<Clock::time_point> wake = s.reader->partial_deadline();
        auto wake_by = [&](Clock::time_point at) { wake = wake ? std::min(*wake, at) : at; };
        if (s.last_model && !fits_screen(s.size())) wake_by(now + size_check_interval);
        else if (s.blinking) wake_by(s.epoch + next_blink_change(now - s.epoch));
        s.read_input(wake ? milliseconds_until(now, *wake) : -1);
        // A blink change or a resize: the diff writes only what changed.
        if (s.last_model) s.show(*s.last_model);
    }
}

Clock::time_point TerminalPlatform::now() { return state_->now(); }

// Input is read while waiting, so that Ctrl-C (and Ctrl-Z) act at once;
// the keys wait in the queue. The wait runs on the steady clock for as
// long as the platform's clock has left to the deadline.
void TerminalPlatform::wait_until(Clock::time_point deadline) {
    auto& s = *state_;
    s.flush();
    const auto end = Clock::now() + (deadline - s.now());
    for (;;) {
        s.take_keys();
        const auto left = end - Clock::now();
        if (left <= Clock::duration::zero()) return;
        const auto timeout = timespec_of(left);
        s.read_input(&timeout);
    }
}

void TerminalPlatform::beep(double frequency, double ticks) {
    // The terminal has one sound, the bell; a run of tones rings it once.
    if (frequency <= 0 || ticks <= 0) return;
    auto& s = *state_;
    const auto now = s.now();
    if (s.last_bell && now - *s.last_bell < bell_spacing) return;
    s.last_bell = now;
    s.pending += '\a';
    s.flush();
}

void TerminalPlatform::write_stdout(std::string_view text) { state_->deferred_stdout += text; }

ColourMode TerminalPlatform::colour_mode() const { return state_->mode; }
bool TerminalPlatform::utf8() const { return state_->utf8; }
GlyphEncoding TerminalPlatform::glyph_encoding() const { return state_->writer->encoding(); }
std::uint64_t TerminalPlatform::bytes_written() const { return state_->bytes_written; }

}  // namespace prism
