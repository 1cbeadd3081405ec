// The terminal backend put together: the session (raw mode, signals), the
// palette question, the diff writer for output and libtermkey for input,
// with one poll(2) loop that sleeps until a key, a resize, a blink, room for
// output or the terminal's word that it has taken a frame.
//
// Output never queues behind a slow link: at most one frame is in flight,
// written without blocking. A present that comes while the terminal has not
// yet taken the last frame only remembers the model; the newest one is sent
// as soon as the link is free. The diff writer knows what it sent, so the
// frame that finally goes out takes the terminal straight to the newest
// model, whatever it skipped.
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
#include "console/terminal/status_report.hpp"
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
// How long a frame's status request may go unanswered before the answer is
// taken as lost: a second, and the frame's time at 2400 baud.
constexpr auto answer_patience_base = std::chrono::seconds(1);
constexpr auto answer_patience_per_byte = std::chrono::microseconds(4167);
// A link slower than this carries a full screen (some 8 KB) in more than the
// 50 ms of a few animation steps: its animations are shown sparingly, see
// too_slow_to_send.
constexpr double slow_link_bytes_per_second = 160000;
constexpr std::chrono::duration<double> animation_patience = std::chrono::seconds(1);
// Frames smaller than this go by too fast for their time to tell the link's speed.
constexpr std::size_t frame_bytes_for_speed = 512;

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
    std::string pending;           // output not yet written
    bool frame_in_flight = false;  // pending holds (the rest of) a frame
    bool model_unsent = false;     // last_model is newer than the last frame sent
    // Every frame ends with a status request. Once the terminal has answered
    // one, a frame counts as taken only when its answer is back.
    long requests_sent = 0, replies_seen = 0;
    bool terminal_answers = false;
    Clock::time_point answer_due{};
    // The link's speed, learnt from how long answered frames took, and the
    // frame now on its way.
    std::optional<double> bytes_per_second;
    Clock::time_point frame_sent_at{};
    std::size_t frame_bytes = 0;
    Clock::time_point unsent_since{};  // when the model went unsent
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
    void write_some();
    bool awaiting_answer() const { return terminal_answers && replies_seen < requests_sent; }
    bool link_free();
    bool too_slow_to_send(std::size_t bytes);
    void send(const Model& model, bool paced);
    void service(bool paced);
    void show(const Model& model, bool paced);
    void note_answer();
    bool read_input(std::optional<Clock::duration> timeout);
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

// Everything still pending, waiting for the terminal as long as it takes:
// for the end, and before a signal hands the terminal over.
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
    frame_in_flight = false;
}

// As much of what is pending as the terminal takes now, without waiting.
void TerminalPlatform::State::write_some() {
    if (pending.empty()) return;
    const int fd = setup.output_fd;
    // Non-blocking only for the write itself: the descriptor is shared with
    // the input and with the restore on a signal, which must not give up.
    const int flags = ::fcntl(fd, F_GETFL);
    const bool switched = flags >= 0 && !(flags & O_NONBLOCK) && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
    std::size_t done = 0;
    bool gone = false;
    while (done < pending.size()) {
        const auto written = ::write(fd, pending.data() + done, pending.size() - done);
        if (written < 0 && errno == EINTR) continue;
        if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        if (written <= 0) {
            gone = true;
            break;
        }
        done += static_cast<std::size_t>(written);
        bytes_written += static_cast<std::uint64_t>(written);
    }
    if (switched) ::fcntl(fd, F_SETFL, flags);
    if (gone) {
        pending.clear();
        throw ConsoleFailure("The terminal has gone away");
    }
    pending.erase(0, done);
    if (pending.empty()) frame_in_flight = false;
}

bool TerminalPlatform::State::link_free() {
    if (frame_in_flight) return false;
    if (awaiting_answer()) {
        if (now() < answer_due) return false;
        replies_seen = requests_sent;  // lost on the way (split over two reads): go on without it
    }
    return true;
}

// On a slow link a paced frame (a step of an animation, which the next step
// replaces) waits: while a key is waiting, since the screen is about to
// change anyway, and otherwise until it has waited as long as it would take
// to carry, and at least as long as a screen change lasts. A short animation
// then costs nothing, and the reader's next screen is a small diff from the
// one the terminal still shows; a long one (the intro) still moves now and
// then. Whatever the link, the frame before a wait for a key always goes out.
bool TerminalPlatform::State::too_slow_to_send(std::size_t bytes) {
    if (bytes == 0 || !bytes_per_second || *bytes_per_second >= slow_link_bytes_per_second) return false;
    if (!keys.empty()) return true;
    const auto cost = std::chrono::duration<double>(static_cast<double>(bytes) / *bytes_per_second);
    return now() - unsent_since < std::max(cost, animation_patience);
}

// The model as the next frame, after whatever scroll or bell is gathered.
void TerminalPlatform::State::send(const Model& model, bool paced) {
    std::string frame;
    if (paced && bytes_per_second) {
        // Tried on a copy: a frame that stays unsent must leave the writer's
        // idea of the terminal as it is.
        FrameWriter trial = *writer;
        trial.present(model, size(), blink_shown(now() - epoch), frame);
        if (too_slow_to_send(frame.size())) {
            model_unsent = true;
            return;
        }
        *writer = std::move(trial);
    } else {
        writer->present(model, size(), blink_shown(now() - epoch), frame);
    }
    model_unsent = false;
    if (!frame.empty()) {
        pending += frame;
        pending += status_request;
        ++requests_sent;
        frame_in_flight = true;
        frame_sent_at = now();
        frame_bytes = frame.size();
        answer_due = frame_sent_at + answer_patience_base + static_cast<long>(frame.size()) * answer_patience_per_byte;
    }
    write_some();
}

// The terminal has taken every frame sent: a big one tells the link's speed.
void TerminalPlatform::State::note_answer() {
    if (replies_seen < requests_sent || frame_bytes < frame_bytes_for_speed) return;
    const double seconds = std::max(std::chrono::duration<double>(now() - frame_sent_at).count(), 1e-4);
    const double sample = static_cast<double>(frame_bytes) / seconds;
    bytes_per_second = bytes_per_second ? (*bytes_per_second + sample) / 2 : sample;
    frame_bytes = 0;
}

// Output's part of every wait: go on writing, and once the terminal has
// taken the last frame, send the newest model if it has not seen it.
void TerminalPlatform::State::service(bool paced) {
    write_some();
    if (model_unsent && last_model && link_free()) send(*last_model, paced);
}

void TerminalPlatform::State::show(const Model& model, bool paced) {
    if (session->take_repaint()) writer->invalidate();
    if (!last_model || &model != &*last_model) {
        last_model = model;
        blinking = model_blinks(model);
    }
    write_some();
    if (!model_unsent) unsent_since = now();
    if (link_free())
        send(*last_model, paced);
    else
        model_unsent = true;  // skipped: the terminal gets the newest model when it is free
}

// Reads what the terminal has sent, waiting at most `timeout` (none: no
// limit) for it, for the wake-up pipe or, while output is pending, for room
// to write. True when something woke it.
bool TerminalPlatform::State::read_input(std::optional<Clock::duration> timeout) {
    std::array<pollfd, 3> watched{{{setup.input_fd, POLLIN, 0},
                                   {session->wake_fd(), POLLIN, 0},
                                   {setup.output_fd, static_cast<short>(pending.empty() ? 0 : POLLOUT), 0}}};
    const auto limit = timespec_of(std::max(timeout.value_or(Clock::duration::zero()), Clock::duration::zero()));
    const int ready = ::ppoll(watched.data(), watched.size(), timeout ? &limit : nullptr, nullptr);
    repaint_if_taken_back();
    if (ready < 0 && errno == EINTR) return true;
    if (ready <= 0) return false;
    if (watched[1].revents & POLLIN) session->drain_wake();
    if (watched[2].revents & POLLOUT) write_some();
    if (watched[0].revents & POLLIN) {
        char buffer[read_chunk];
        const auto got = ::read(setup.input_fd, buffer, sizeof buffer);
        if (got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN)) throw ConsoleFailure("The terminal was closed");
        if (got > 0) {
            const long seen_before = replies_seen;
            const auto typed = without_status_replies({buffer, static_cast<std::size_t>(got)}, replies_seen);
            replies_seen = std::min(replies_seen, requests_sent);  // a late answer to a request given up on
            if (replies_seen != seen_before) {
                terminal_answers = true;
                note_answer();
            }
            if (!typed.empty()) reader->push(typed, now());
        }
    } else if (watched[0].revents & (POLLHUP | POLLERR | POLLNVAL)) {
        throw ConsoleFailure("The terminal was closed");
    }
    return true;
}

// After a stop the screen is drawn afresh at once, not at the next frame.
void TerminalPlatform::State::repaint_if_taken_back() {
    if (last_model && session->take_repaint()) {
        writer->invalidate();
        show(*last_model, false);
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
            // Still here: SIGINT is ignored, blocked or caught elsewhere. End
            // anyway, with the interrupt's status and, unlike the magazine's
            // own end, no screen left behind.
            throw ProgramEnd(bios::interrupted_status);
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

void TerminalPlatform::present(const Model& model) { state_->show(model, true); }

void TerminalPlatform::scroll_hint(int top, int bottom, bool up) {
    // Gathered with the next frame's bytes: one write shows the scroll and
    // the new row together.
    state_->writer->scroll(top, bottom, up, state_->pending);
}

std::string TerminalPlatform::poll_key() {
    auto& s = *state_;
    if (s.keys.empty()) {
        s.service(true);
        while (s.read_input(Clock::duration::zero())) {
        }
        s.service(true);  // an answer that came frees the link now
        s.take_keys();
    }
    if (s.keys.empty()) return {};
    auto key = std::move(s.keys.front());
    s.keys.pop_front();
    // The magazine answers the key with a new screen: an animation it runs
    // now starts its own patience (see too_slow_to_send).
    s.unsent_since = s.now();
    return key;
}

void TerminalPlatform::wait_for_input() {
    auto& s = *state_;
    for (;;) {
        s.take_keys();
        if (!s.keys.empty()) return;
        s.service(false);
        // Sleep until input, or until the next thing to redraw by itself.
        const auto now = s.now();
        std::optional<Clock::time_point> wake = s.reader->partial_deadline();
        auto wake_by = [&](Clock::time_point at) { wake = wake ? std::min(*wake, at) : at; };
        if (s.last_model && !fits_screen(s.size())) wake_by(now + size_check_interval);
        else if (s.blinking) wake_by(s.epoch + next_blink_change(now - s.epoch));
        if (s.awaiting_answer()) wake_by(s.answer_due);
        s.read_input(wake ? std::optional(*wake - now) : std::nullopt);
        // A blink change or a resize: the diff writes only what changed.
        if (s.last_model) s.show(*s.last_model, false);
    }
}

Clock::time_point TerminalPlatform::now() { return state_->now(); }

// A paced wait: the output goes on meanwhile, and input is read, so that
// Ctrl-C (and Ctrl-Z) act at once, answers free the link and a key typed
// now tells the output that the screen is about to change; the keys wait in
// the queue. The wait runs on the steady clock for as long as the
// platform's clock has left to the deadline.
void TerminalPlatform::wait_until(Clock::time_point deadline) {
    auto& s = *state_;
    const auto end = Clock::now() + (deadline - s.now());
    for (;;) {
        s.service(true);
        s.take_keys();
        auto left = end - Clock::now();
        if (left <= Clock::duration::zero()) return;
        if (s.awaiting_answer()) left = std::min(left, s.answer_due - s.now());
        s.read_input(left);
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
    s.write_some();
}

void TerminalPlatform::write_stdout(std::string_view text) { state_->deferred_stdout += text; }

ColourMode TerminalPlatform::colour_mode() const { return state_->mode; }
bool TerminalPlatform::utf8() const { return state_->utf8; }
GlyphEncoding TerminalPlatform::glyph_encoding() const { return state_->writer->encoding(); }
std::uint64_t TerminalPlatform::bytes_written() const { return state_->bytes_written; }

}  // namespace prism
