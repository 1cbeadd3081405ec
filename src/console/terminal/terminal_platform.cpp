// The terminal backend put together: the session (raw mode, signals), the
// questions at the start (the palette, whether it takes UTF-8), the diff
// writer for output, the key reader for input and the link pacer deciding
// when frames go, with one poll(2) loop that sleeps until a key, a resize, a
// blink, room for output, the terminal's word that it has taken a frame or
// the next look at the output queue. The backend only feeds the pacer what
// happened; every pacing rule is the pacer's.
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
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <deque>

#include "console/bios_keys.hpp"
#include "console/console.hpp"
#include "console/delay.hpp"
#include "console/key_queue.hpp"
#include "console/keys.hpp"
#include "console/vga/vga.hpp"
#include "screen/palette.hpp"
#include "console/terminal/link_pacer.hpp"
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
// A whole fade, all its levels, each followed by its delay.
constexpr auto fade_time = (palette_levels + 1) * fade_step_delay * delay_tick;
// Asking whether the terminal takes UTF-8: a two-byte character at the start
// of row 2, concealed and erased at once, and where the cursor went after it
// (one column on: UTF-8; two: it showed the two bytes). Row 2, because a
// position report from row 1 reads the same as a modified F3.
constexpr std::string_view utf8_probe = "\x1b[2;1H\x1b[8m\xc3\xa9\x1b[6n\x1b[0m\x1b[2K";
constexpr int utf8_probe_column = 2;
constexpr std::string_view device_attributes_request = "\x1b[c";

// What a fade level costs before one has been sent: about a full repaint.
std::size_t full_repaint_guess(ColourMode mode) {
    switch (mode) {
    case ColourMode::palette: return 400;  // 16 palette entries
    case ColourMode::truecolor: return 16000;
    case ColourMode::xterm256: return 12000;
    case ColourMode::ansi16: return 8000;
    }
    return 16000;
}

// All of `bytes` to a blocking descriptor; false when it stops taking them.
bool write_whole(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const auto written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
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
    LinkPacer pacer;
    long status_reports_seen = 0;  // of the reader's count, those told to the pacer
    std::string pending;           // output not yet written
    bool frame_in_flight = false;  // pending holds (the rest of) a frame
    bool model_unsent = false;     // last_model is newer than the last frame sent
    Clock::time_point unsent_since{};  // when the model went unsent
    // What one level of a fade costs, from the last one sent (at first a
    // guess of a full repaint): the pacer prices fades with it.
    std::size_t fade_level_bytes = 0;
    bool output_is_socket = false;
    std::deque<std::string> keys;
    std::optional<Model> last_model;
    bool blinking = false;  // the last model has cells with the blink bit
    Clock::time_point epoch;
    std::optional<Clock::time_point> last_bell;
    std::string deferred_stdout;
    std::uint64_t bytes_written = 0;
    Clock::time_point last_key{};  // for the idle limit
    std::optional<LineLimit> limit_reached;

    explicit State(TerminalSetup s) : setup(std::move(s)) {}
    ~State();

    Clock::time_point now() const { return setup.clock ? setup.clock() : Clock::now(); }
    TerminalSize size() const;
    void flush();
    void queue(std::string_view bytes);
    std::string decoded(std::string_view bytes);
    std::optional<Clock::time_point> next_limit() const;
    void check_limits();
    [[noreturn]] void line_gone(const char* what) const;
    void write_some();
    void look_at_queue();
    bool link_free();
    void send(const Model& model, bool paced);
    void service(bool paced);
    void show(const Model& model, bool paced);
    void take_answers();
    void note_any_answer();
    void ask_terminal(bool palette, bool utf8);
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
    (void)write_whole(setup.stdout_fd, deferred_stdout);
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
            line_gone("The terminal has gone away");
        }
        bytes_written += static_cast<std::uint64_t>(written);
        pacer.written(static_cast<std::size_t>(written), now());
        rest.remove_prefix(static_cast<std::size_t>(written));
    }
    pending.clear();
    frame_in_flight = false;
}

// Output for the line, through its codec when it has one.
void TerminalPlatform::State::queue(std::string_view bytes) {
    if (setup.line_codec)
        pending += setup.line_codec->encode(bytes);
    else
        pending += bytes;
}

// Input from the line, its protocol taken out; what the protocol answers
// goes out with the rest of the output.
std::string TerminalPlatform::State::decoded(std::string_view bytes) {
    if (!setup.line_codec) return std::string(bytes);
    auto keys_and_answers = setup.line_codec->decode(bytes);
    pending += setup.line_codec->take_replies();
    return keys_and_answers;
}

// The first of the setup's limits to run out, if it has any.
std::optional<Clock::time_point> TerminalPlatform::State::next_limit() const {
    std::optional<Clock::time_point> first = setup.end_by;
    if (setup.idle_limit) {
        const auto idle_end = last_key + *setup.idle_limit;
        first = first ? std::min(*first, idle_end) : idle_end;
    }
    return first;
}

void TerminalPlatform::State::check_limits() {
    const auto at = now();
    if (setup.end_by && at >= *setup.end_by) limit_reached = LineLimit::time_up;
    else if (setup.idle_limit && at - last_key >= *setup.idle_limit) limit_reached = LineLimit::idle;
    if (limit_reached) throw ProgramEnd(0);
}

// The other end has gone: on a caller's line the call is over, on a
// terminal of one's own it is a failure.
void TerminalPlatform::State::line_gone(const char* what) const {
    if (setup.hang_up_ends) throw ProgramEnd(0);
    throw ConsoleFailure(what);
}

// What waits on this side of the link (ours and the kernel's), for the pacer.
// Only a socket's queue can be read: a pseudo-terminal says 0 whatever it
// holds, and a pipe or a file say nothing.
void TerminalPlatform::State::look_at_queue() {
    if (!output_is_socket) return;
    int queued = 0;
    if (::ioctl(setup.output_fd, TIOCOUTQ, &queued) != 0 || queued < 0) return;
    pacer.queue_depth(static_cast<std::size_t>(queued) + pending.size(), now());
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
    bool gone = false, full = false;
    while (done < pending.size()) {
        const auto written = ::write(fd, pending.data() + done, pending.size() - done);
        if (written < 0 && errno == EINTR) continue;
        if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            full = true;
            break;
        }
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
        line_gone("The terminal has gone away");
    }
    pending.erase(0, done);
    if (done > 0) pacer.written(done, now());
    if (full)
        pacer.blocked(now());
    else
        pacer.idle();
    if (pending.empty()) frame_in_flight = false;
    if (done > 0) look_at_queue();
}

bool TerminalPlatform::State::link_free() {
    if (frame_in_flight) return false;
    look_at_queue();
    return pacer.link_free(now());
}

// The model as the next frame, after whatever scroll or bell is gathered.
void TerminalPlatform::State::send(const Model& model, bool paced) {
    std::string frame;
    writer->set_fade_levels(pacer.fade_levels(fade_level_bytes, fade_time, fewest_fade_levels(mode)));
    if (paced && pacer.slow_link()) {
        // Tried on a copy: a frame that stays unsent must leave the writer's
        // idea of the terminal as it is.
        FrameWriter trial = *writer;
        trial.present(model, size(), blink_shown(now() - epoch), frame);
        if (pacer.skip_frame(frame.size(), now(), !keys.empty(), unsent_since)) {
            model_unsent = true;
            return;
        }
        *writer = std::move(trial);
    } else {
        writer->present(model, size(), blink_shown(now() - epoch), frame);
    }
    model_unsent = false;
    if (!frame.empty()) {
        if (const auto level = palette_level_of(model.dac); level && *level > 0 && *level < palette_levels)
            fade_level_bytes = frame.size();
        queue(frame);
        if (setup.frame_answers) queue(status_request);
        frame_in_flight = true;
        pacer.frame_sent(frame.size() + (setup.frame_answers ? status_request.size() : 0), now());
    }
    write_some();
}

// Answers to status requests, however they came: each frees the link.
void TerminalPlatform::State::take_answers() {
    const long reports = reader->answers().status_reports;
    for (; status_reports_seen < reports; ++status_reports_seen) pacer.answer(now());
    note_any_answer();
}

// Whether the terminal has answered any question at all: a link that has
// told nothing is paced as a slow one.
void TerminalPlatform::State::note_any_answer() {
    const auto& heard = reader->answers();
    if (heard.attributes || heard.position || heard.status_reports > 0 ||
        std::any_of(heard.palette.begin(), heard.palette.end(), [](const auto& entry) { return entry.has_value(); }))
        pacer.heard_from_terminal();
}

// Output's part of every wait: go on writing, and once the terminal has
// taken the last frame, send the newest model if it has not seen it.
void TerminalPlatform::State::service(bool paced) {
    check_limits();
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
    check_limits();
    if (const auto limit_at = next_limit()) {
        const auto left = std::max(*limit_at - now(), Clock::duration::zero());
        timeout = timeout ? std::min(*timeout, left) : left;
    }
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
        if (got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN)) line_gone("The terminal was closed");
        if (got > 0) {
            reader->push(decoded({buffer, static_cast<std::size_t>(got)}), now());
            take_answers();
            write_some();
        }
    } else if (watched[0].revents & (POLLHUP | POLLERR | POLLNVAL)) {
        line_gone("The terminal was closed");
    }
    check_limits();
    return true;
}

// After a stop the screen is drawn afresh at once, not at the next frame.
void TerminalPlatform::State::repaint_if_taken_back() {
    if (last_model && session->take_repaint()) {
        writer->invalidate();
        show(*last_model, false);
    }
}

// Every whole key the reader has, into the queue (as long as it has room,
// as a keyboard buffer). Ctrl-C ends the program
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
        last_key = now();
        queue_key(keys, std::move(key));
    }
}

// The questions asked before the first frame, answered (or not) within the
// setup's time; the device attributes asked last, which every terminal
// answers, tell that no more is coming. Keys typed meanwhile stay in the reader.
void TerminalPlatform::State::ask_terminal(bool palette, bool probe_utf8) {
    std::string questions;
    if (palette) questions += palette_query();
    if (probe_utf8) questions += utf8_probe;
    questions += device_attributes_request;
    if (setup.line_codec) questions = setup.line_codec->encode(questions);
    if (!write_whole(setup.output_fd, questions)) return;
    const auto deadline = Clock::now() + setup.palette_timeout;
    while (!reader->answers().attributes) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) break;
        pollfd input{setup.input_fd, POLLIN, 0};
        const int ready = ::poll(&input, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0 || !(input.revents & POLLIN)) break;
        char buffer[512];
        const auto got = ::read(setup.input_fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        reader->push(decoded({buffer, static_cast<std::size_t>(got)}), now());
    }
    if (palette) {
        if (const auto found = palette_of(reader->answers())) {
            mode = ColourMode::palette;
            session->set_restore_prefix(palette_restore(*found));
        }
    }
    if (probe_utf8 && reader->answers().position) utf8 = reader->answers().position->column == utf8_probe_column;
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
    s.reader = std::make_unique<KeyReader>(s.setup.terminal_name.empty() ? environment.term : s.setup.terminal_name,
                                           s.utf8 ? InputEncoding::utf8 : InputEncoding::cp437);
    // What the line's codec already holds (typed while the line was set up).
    if (s.setup.line_codec) {
        if (const auto early = s.decoded({}); !early.empty()) s.reader->push(early, s.now());
    }

    // A locale that does not say UTF-8 may just be a bare one (su, cron, a
    // container reached by ssh): the terminal itself is asked.
    const bool ask_palette = !s.setup.colour_mode;
    const bool ask_utf8 = !s.setup.utf8 && !s.utf8 && !s.setup.cp437_terminal;
    s.mode = s.setup.colour_mode.value_or(colour_mode_of(environment));
    if (ask_palette || ask_utf8) s.ask_terminal(ask_palette, ask_utf8);
    s.reader->set_encoding(s.utf8 ? InputEncoding::utf8 : InputEncoding::cp437);
    const auto encoding = s.utf8                    ? GlyphEncoding::utf8
                          : s.setup.cp437_terminal ? GlyphEncoding::cp437_raw
                                                   : GlyphEncoding::cp437;
    s.writer = std::make_unique<FrameWriter>(s.mode, encoding, s.setup.sgr_style);
    s.fade_level_bytes = full_repaint_guess(s.mode);
    if (s.setup.link_bytes_per_second) s.pacer.assume_bytes_per_second(*s.setup.link_bytes_per_second);
    struct stat output {};
    s.output_is_socket = ::fstat(s.setup.output_fd, &output) == 0 && S_ISSOCK(output.st_mode);
    // Without its answers to every frame (a door), the line's speed comes
    // from the drop file or the socket's queue, as the BBS gives them.
    if (s.setup.frame_answers && !s.output_is_socket && ::isatty(s.setup.output_fd)) s.pacer.output_to_terminal_device();
    s.epoch = s.now();
    s.last_key = s.epoch;
    s.status_reports_seen = s.reader->answers().status_reports;
    s.note_any_answer();
}

TerminalPlatform::~TerminalPlatform() = default;

void TerminalPlatform::present(const Model& model) { state_->show(model, true); }

void TerminalPlatform::scroll_hint(int top, int bottom, bool up) {
    // Gathered with the next frame's bytes: one write shows the scroll and
    // the new row together.
    std::string bytes;
    state_->writer->scroll(top, bottom, up, bytes);
    state_->queue(bytes);
}

std::string TerminalPlatform::poll_key() {
    auto& s = *state_;
    s.service(true);
    // Everything there is read, keys queued or not: what a paste has beyond
    // the queue's room is dropped as it comes, and never waits in the
    // kernel to be typed in long after.
    while (s.read_input(Clock::duration::zero())) s.take_keys();
    s.service(true);  // an answer that came frees the link now
    s.take_keys();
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
        if (const auto check = s.pacer.next_check(now)) wake_by(*check);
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
        if (const auto check = s.pacer.next_check(s.now())) left = std::min(left, *check - s.now());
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
    s.queue("\a");
    s.write_some();
}

void TerminalPlatform::write_stdout(std::string_view text) { state_->deferred_stdout += text; }

ColourMode TerminalPlatform::colour_mode() const { return state_->mode; }
bool TerminalPlatform::utf8() const { return state_->utf8; }
GlyphEncoding TerminalPlatform::glyph_encoding() const { return state_->writer->encoding(); }
std::uint64_t TerminalPlatform::bytes_written() const { return state_->bytes_written; }
int TerminalPlatform::viewer_columns(int art_columns) {
    return std::clamp(art_columns, screen_columns, std::max(screen_columns, state_->size().columns));
}

std::optional<LineLimit> TerminalPlatform::limit_reached() const { return state_->limit_reached; }
std::size_t TerminalPlatform::input_held() const { return state_->reader->held() + state_->keys.size(); }

}  // namespace prism
