/*
 * Builds the terminal backend's setup for a remote caller. caller_setup() makes the common base,
 * which door_setup() or telnet_setup() then takes by value and completes. A door gets its limits
 * from the drop file, while a telnet caller is first asked for window size and terminal type, and
 * the answer selects either the BBS settings or those of a UTF-8 terminal. The telnet codec used
 * for that exchange lives on in the finished setup, shared by its size function and its line
 * codec.
 */
#include "console/remote/remote_line.hpp"

#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace prism::remote {
namespace {

// Turns a line speed into bytes: 57600 bits per second carry 5760 bytes per second.
constexpr int bits_per_byte = 10;  // a start bit, eight data bits, a stop bit

std::string lower(std::string_view text) {
    std::string out;
    for (const char c : text) out += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return out;
}

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// The names BBS terminals give: their own, and the ANSI-BBS family's.
bool names_bbs_terminal(std::string_view name) {
    // The comparison is case-sensitive, so the name has to come in capitals. These may stand
    // anywhere in it, while "ANSI" counts only at the start and "AVATAR" only as the whole name.
    constexpr std::array<std::string_view, 6> names = {"SYNCTERM", "NETRUNNER", "CTERM", "PCANSI", "PC-ANSI", "SCOANSI"};
    for (const auto known : names)
        if (contains(name, known)) return true;
    return name.empty() || name.starts_with("ANSI") || name == "AVATAR";
}

// Repeats after partial writes and interrupted calls until all bytes are out. Any other failure
// ends the program with status 0, as a hang-up is a normal end.
void write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const auto written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) throw ProgramEnd(0);  // the caller has hung up
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

}  // namespace

// A name such as "XTERM-256COLOR" gives 256 colours and the terminfo name "xterm-256color". The
// 24-bit names are tested first, so they win when a name holds both.
CallerTerminal caller_terminal_of(std::string_view terminal_type) {
    CallerTerminal caller;
    if (names_bbs_terminal(terminal_type)) {
        caller.terminfo_name = "ansi";
        return caller;
    }
    caller.bbs = false;
    caller.terminfo_name = lower(terminal_type);
    if (contains(terminal_type, "DIRECT") || contains(terminal_type, "TRUECOLOR") || contains(terminal_type, "24BIT"))
        caller.colour_mode = terminal::ColourMode::truecolor;
    else if (contains(terminal_type, "256COLOR"))
        caller.colour_mode = terminal::ColourMode::xterm256;
    return caller;
}

TerminalSetup caller_setup(int input_fd, int output_fd, std::optional<std::chrono::minutes> idle_limit) {
    TerminalSetup setup;
    setup.input_fd = input_fd;
    setup.output_fd = output_fd;
    setup.handle_signals = false;
    setup.hang_up_ends = true;
    // Without a limit the setup keeps its own default.
    if (idle_limit) setup.idle_limit = *idle_limit;
    return setup;
}

namespace {
// A BBS terminal's setup: the 16 colours in its style, its own glyphs, no
// questions.
void take_bbs_terminal(TerminalSetup& setup) {
    setup.colour_mode = terminal::ColourMode::ansi16;
    setup.sgr_style = terminal::SgrStyle::ansi_bbs;
    setup.utf8 = false;
    setup.cp437_terminal = true;
    setup.frame_answers = false;
    setup.terminal_name = "ansi";
}
}  // namespace

TerminalSetup door_setup(const DropFile& drop, TerminalSetup setup, Clock::time_point started,
                         std::chrono::seconds goodbye_margin) {
    take_bbs_terminal(setup);
    setup.size = [] { return terminal::TerminalSize{}; };
    // A speed of 0 means local or unknown, so the pacer's default is left alone.
    if (drop.bits_per_second > 0) setup.link_bytes_per_second = static_cast<double>(drop.bits_per_second) / bits_per_byte;
    const auto left = std::chrono::duration_cast<Clock::duration>(std::chrono::minutes(drop.minutes_left));
    // With 30 minutes left and a margin of 60 seconds the end falls 29 minutes after `started`. A
    // margin longer than the time left gives `started` itself, never a moment before it.
    setup.end_by = started + std::max(left - std::chrono::duration_cast<Clock::duration>(goodbye_margin), Clock::duration::zero());
    return setup;
}

TerminalSetup telnet_setup(int fd, TerminalSetup setup, std::chrono::milliseconds wait) {
    auto line = std::make_shared<TelnetLine>();
    auto& codec = line->codec;
    write_all(fd, codec.greeting());
    const auto deadline = Clock::now() + wait;
    const auto settled = [&] {
        // A refusal counts as an answer too. A caller who has agreed to send the size but has not
        // done so yet keeps the loop waiting.
        const bool size_known = codec.columns() > 0 || (codec.settled(telnet::window_size) && !codec.theirs_on(telnet::window_size));
        const bool type_known = !codec.terminal_type().empty() ||
                                (codec.settled(telnet::terminal_type) && !codec.theirs_on(telnet::terminal_type));
        return size_known && type_known;
    };
    while (!settled()) {
        // The time left is worked out anew on each round, so a caller who sends a byte now and
        // then cannot stretch the wait past the deadline.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) break;
        pollfd input{fd, POLLIN, 0};
        const int ready = ::poll(&input, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR) continue;
        // Running out of time is no error: the setup goes on with what is known, and a caller who
        // named no terminal type is treated as a BBS terminal.
        if (ready <= 0) break;
        char buffer[512];
        const auto got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) throw ProgramEnd(0);  // the caller has hung up
        // Keys typed during the negotiation are kept here, and the line's first decode() hands
        // them on ahead of later input.
        line->typed_early += codec.read({buffer, static_cast<std::size_t>(got)});
        write_all(fd, codec.take_replies());
    }
    const auto caller = caller_terminal_of(codec.terminal_type());
    if (caller.bbs) {
        take_bbs_terminal(setup);
    } else {
        setup.colour_mode = caller.colour_mode;
        setup.utf8 = true;
        setup.terminal_name = caller.terminfo_name;
    }
    use_telnet_line(setup, line);
    return setup;
}

void use_telnet_line(TerminalSetup& setup, std::shared_ptr<TelnetLine> line) {
    // The lambda holds its own reference to the line, taken before the pointer is moved below. It
    // asks the codec at each call, so a window size that arrives later is seen as well.
    setup.size = [line] {
        const auto& c = line->codec;
        return c.columns() > 0 && c.rows() > 0 ? terminal::TerminalSize{c.columns(), c.rows()} : terminal::TerminalSize{};
    };
    setup.line_codec = std::move(line);
}

}  // namespace prism::remote
