// The magazine served to a caller: the terminal backend on a telnet line
// and on a door's line, and the real program run as a BBS door on a socket
// pair and as a telnet service on a loopback TCP connection, read through a
// terminal emulator from the intro to the exit box.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "console/keys.hpp"
#include "console/remote/remote_line.hpp"
#include "console/terminal/status_report.hpp"
#include "console/terminal/terminal_platform.hpp"
#include "console/terminal/terminal_session.hpp"
#include "data_file_fixture.hpp"
#include "shell/main_menu.hpp"
#include "shell/themes.hpp"
#include "terminal_emulator.hpp"
#include "spawn_on_line.hpp"
#include "telnet_client.hpp"
#include "terminal_test_support.hpp"

namespace prism {
namespace {

using namespace std::chrono_literals;
using remote::telnet::iac;
using testing::bytes_of;
using testing::TelnetClient;
using testing::read_available;
using testing::write_all;

TEST(CallerTerminal, TheTerminalTypeDecidesGlyphsAndColours) {
    using terminal::ColourMode;
    struct Case {
        const char* terminal_type;
        bool bbs;
        ColourMode colours;
        const char* terminfo;
    };
    const Case cases[] = {
        {"", true, ColourMode::ansi16, "ansi"},  // a client that names none: the BBS terminal
        {"ANSI", true, ColourMode::ansi16, "ansi"},
        {"ANSI-BBS", true, ColourMode::ansi16, "ansi"},
        {"SYNCTERM", true, ColourMode::ansi16, "ansi"},
        {"NETRUNNER", true, ColourMode::ansi16, "ansi"},
        {"PC-ANSI", true, ColourMode::ansi16, "ansi"},
        {"XTERM", false, ColourMode::ansi16, "xterm"},
        {"XTERM-256COLOR", false, ColourMode::xterm256, "xterm-256color"},
        {"TMUX-256COLOR", false, ColourMode::xterm256, "tmux-256color"},
        {"XTERM-DIRECT", false, ColourMode::truecolor, "xterm-direct"},
        {"LINUX", false, ColourMode::ansi16, "linux"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.terminal_type);
        const auto caller = remote::caller_terminal_of(c.terminal_type);
        EXPECT_EQ(caller.bbs, c.bbs);
        EXPECT_EQ(caller.colour_mode, c.colours);
        EXPECT_EQ(caller.terminfo_name, c.terminfo);
    }
}

TEST(DoorSetup, ABbsTerminalAtTheLinesSpeedUntilTheTimeIsUp) {
    remote::DropFile drop;
    drop.minutes_left = 20;
    drop.bits_per_second = 28800;
    const auto start = Clock::time_point{} + 1h;
    const auto setup = remote::door_setup(drop, remote::caller_setup(0, 1, std::nullopt), start, 30s);
    EXPECT_EQ(setup.colour_mode, terminal::ColourMode::ansi16);
    EXPECT_EQ(setup.sgr_style, terminal::SgrStyle::ansi_bbs);
    EXPECT_EQ(setup.utf8, false);
    EXPECT_TRUE(setup.cp437_terminal);
    EXPECT_FALSE(setup.frame_answers);
    EXPECT_FALSE(setup.handle_signals);
    EXPECT_EQ(setup.size(), (terminal::TerminalSize{80, 25}));
    EXPECT_EQ(setup.link_bytes_per_second, 2880.0);
    EXPECT_EQ(setup.end_by, start + 20min - 30s);

    drop.minutes_left = 0;  // no time at all: goodbye at once, never before the start
    drop.bits_per_second = 0;
    const auto none = remote::door_setup(drop, remote::caller_setup(0, 1, std::nullopt), start, 30s);
    EXPECT_EQ(none.end_by, start);
    EXPECT_FALSE(none.link_bytes_per_second);
}

// A socket pair as the caller's line: `ours` is the program's end.
struct Line {
    Line() {
        int fds[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) throw std::runtime_error("socketpair");
        ours = fds[0];
        caller = fds[1];
    }
    ~Line() {
        if (ours >= 0) ::close(ours);
        if (caller >= 0) ::close(caller);
    }
    int ours = -1, caller = -1;
};

// Everything the caller is sent within `time`.
std::string read_for(int fd, std::chrono::milliseconds time) {
    std::string out;
    const auto end = Clock::now() + time;
    while (Clock::now() < end) {
        pollfd ready{fd, POLLIN, 0};
        if (::poll(&ready, 1, 10) > 0) out += read_available(fd);
    }
    return out;
}

// The backend on `fd` through `telnet`, as a terminal of today (UTF-8, 16 colours).
TerminalSetup telnet_setup_on(int fd, std::shared_ptr<remote::TelnetLine> telnet) {
    auto setup = remote::caller_setup(fd, fd, std::nullopt);
    remote::use_telnet_line(setup, std::move(telnet));
    setup.colour_mode = terminal::ColourMode::ansi16;
    setup.utf8 = true;
    return setup;
}

// The backend on a telnet line: the caller's negotiation is answered, its
// window size taken, Enter in any of its forms read as one Enter.
TEST(TelnetLine, InputGoesThroughTheCodecAndTheRepliesGoBack) {
    Line line;
    auto telnet = std::make_shared<remote::TelnetLine>();
    auto setup = telnet_setup_on(line.ours, telnet);
    TerminalPlatform platform(setup);
    using namespace remote::telnet;
    // The caller offers to echo (refused), gives its window, and types x,
    // an IAC-doubled 255 (no key), Enter as CR NUL, CR LF and a bare CR.
    write_all(line.caller, bytes_of({iac, will, echo, iac, sb, window_size, 0, 100, 0, 30, iac, se}) + "x" +
                               bytes_of({iac, iac}) + std::string("\r\0", 2) + "\r\n\r");
    std::vector<std::string> keys;
    const auto end = Clock::now() + 2s;
    while (keys.size() < 4 && Clock::now() < end) {
        platform.wait_until(platform.now() + 10ms);
        for (auto key = platform.poll_key(); !key.empty(); key = platform.poll_key()) keys.push_back(key);
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"x", std::string(key::enter), std::string(key::enter), std::string(key::enter)}));
    EXPECT_EQ(telnet->codec.columns(), 100);
    EXPECT_EQ(telnet->codec.rows(), 30);
    // The refusal of the caller's echo went back on the line.
    EXPECT_NE(read_available(line.caller).find(bytes_of({iac, dont, echo})), std::string::npos);
}

// The caller's window, as NAWS says it and as it changes: the screen centred
// in it, a window too small asked to grow, the screen back when it has.
TEST(TelnetLine, TheScreenFollowsTheCallersWindow) {
    Line line;
    auto telnet = std::make_shared<remote::TelnetLine>();
    auto setup = telnet_setup_on(line.ours, telnet);
    setup.frame_answers = false;
    TerminalPlatform platform(setup);
    using namespace remote::telnet;
    const auto window = [](int columns, int rows) {
        return bytes_of({iac, sb, window_size, columns >> 8, columns & 0xFF, rows >> 8, rows & 0xFF, iac, se});
    };
    const Model model = testing::text_screen("Greetings to all the crews", 0x1E, 12);
    struct Step {
        int columns, rows;
        bool screen;  // the screen, else the message to enlarge the window
    };
    for (const auto step : {Step{100, 30, true}, Step{70, 20, false}, Step{132, 43, true}}) {
        SCOPED_TRACE(std::to_string(step.columns) + "x" + std::to_string(step.rows));
        testing::Emulator emulator({step.columns, step.rows}, false);
        emulator.feed(terminal::TerminalSession::start_sequence);
        write_all(line.caller, window(step.columns, step.rows) + "k");
        platform.present(model);
        platform.wait_for_input();
        EXPECT_EQ(platform.poll_key(), "k");
        // The caller takes what comes and types on; the newest screen
        // follows once the line has room.
        for (int round = 0; round < 3; ++round) {
            emulator.feed(read_for(line.caller, 30ms));
            write_all(line.caller, "z");
            platform.wait_for_input();
            EXPECT_EQ(platform.poll_key(), "z");
        }
        emulator.feed(read_for(line.caller, 30ms));
        if (step.screen) {
            EXPECT_EQ(testing::first_difference(terminal::ColourMode::ansi16, terminal::GlyphEncoding::utf8, emulator, model, true), "");
        } else {
            EXPECT_NE(emulator.row_text(0).find("Prism needs a terminal of at least 80x25"), std::string::npos) << emulator.row_text(0);
        }
    }
}

// A codec that keeps what it was given to write.
struct RecordingCodec : LineCodec {
    std::string decode(std::string_view bytes) override { return std::string(bytes); }
    std::string encode(std::string_view bytes) override {
        encoded += bytes;
        return std::string(bytes);
    }
    std::string take_replies() override { return {}; }
    std::string encoded;
};

// Every byte of the program's output reaches the line through the codec
// (where IAC is doubled), but the session's start, which has none to double.
TEST(TelnetLine, EveryFrameAndBellGoesThroughTheCodec) {
    Line line;
    auto codec = std::make_shared<RecordingCodec>();
    auto setup = remote::caller_setup(line.ours, line.ours, std::nullopt);
    setup.line_codec = codec;
    setup.colour_mode = terminal::ColourMode::ansi16;
    setup.utf8 = true;
    setup.frame_answers = false;
    TerminalPlatform platform(setup);
    Model model = testing::text_screen("Hello", 0x07);
    platform.present(model);
    platform.wait_until(platform.now() + 20ms);
    platform.scroll_hint(2, 10, true);
    model.cells[0] = 'J';
    platform.present(model);
    platform.wait_until(platform.now() + 20ms);
    platform.beep(800, 2);
    const auto sent = read_for(line.caller, 200ms);
    EXPECT_EQ(testing::escaped(sent), testing::escaped(std::string(terminal::TerminalSession::start_sequence) + codec->encoded));
    EXPECT_NE(codec->encoded.find("Hello"), std::string::npos);
    EXPECT_NE(codec->encoded.find("\x1b[2;10r"), std::string::npos);
    EXPECT_NE(codec->encoded.find('\a'), std::string::npos);
    EXPECT_EQ(sent.find(terminal::status_request), std::string::npos);
}

// The setup's limits: no key for the idle time, or the caller's time up,
// end the program (a ProgramEnd of status 0) however it waits, and the
// platform says which limit it was.
TEST(CallerLimits, IdleAndTimeUpEndTheWait) {
    struct Case {
        const char* name;
        std::optional<std::chrono::minutes> idle;
        std::optional<std::chrono::minutes> time_left;
        LineLimit limit;
    };
    const Case cases[] = {
        {"idle", 3min, std::nullopt, LineLimit::idle},
        {"time up", std::nullopt, 2min, LineLimit::time_up},
        {"time up first", 10min, 2min, LineLimit::time_up},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Line line;
        // A clock that runs a minute for every look at it, so that hours pass in a moment.
        auto fake_now = std::make_shared<Clock::time_point>(Clock::time_point{} + 24h);
        auto setup = remote::caller_setup(line.ours, line.ours, c.idle);
        setup.clock = [fake_now] { return *fake_now += 1min; };
        setup.colour_mode = terminal::ColourMode::ansi16;
        setup.utf8 = false;
        if (c.time_left) setup.end_by = *fake_now + *c.time_left;
        TerminalPlatform platform(setup);
        platform.present(testing::text_screen("menu", 0x07));
        std::optional<int> status;
        try {
            for (int i = 0; i < 100; ++i) platform.wait_until(platform.now() + 1s);
        } catch (const ProgramEnd& end) {
            status = end.status;
            EXPECT_FALSE(end.credits);
        }
        EXPECT_EQ(status, 0);
        EXPECT_EQ(platform.limit_reached(), c.limit);
    }
}

// A key resets the idle time.
TEST(CallerLimits, AKeyKeepsTheCallerIn) {
    Line line;
    auto fake_now = std::make_shared<Clock::time_point>(Clock::time_point{} + 24h);
    auto setup = remote::caller_setup(line.ours, line.ours, std::chrono::minutes(5));
    setup.clock = [fake_now] { return *fake_now; };
    setup.colour_mode = terminal::ColourMode::ansi16;
    setup.utf8 = false;
    TerminalPlatform platform(setup);
    for (int minute = 0; minute < 12; ++minute) {
        *fake_now += 4min;
        write_all(line.caller, "k");
        ASSERT_NO_THROW(platform.wait_for_input()) << "minute " << minute;
        EXPECT_EQ(platform.poll_key(), "k");
    }
    EXPECT_EQ(platform.limit_reached(), std::nullopt);
    *fake_now += 5min;
    EXPECT_THROW(platform.wait_until(*fake_now + 1s), ProgramEnd);
    EXPECT_EQ(platform.limit_reached(), LineLimit::idle);
}

// ---------------------------------------------------------------------------
// The program itself, run as a board or inetd would run it.

// prism with its standard input and output on `line_fd`, standard error
// into a file, in `folder`.
pid_t spawn_prism(const std::vector<std::string>& arguments, int line_fd, const std::filesystem::path& folder,
                  const std::filesystem::path& errors) {
    std::vector<std::string> all{PRISM_PROGRAM};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return testing::spawn_on_line(all, line_fd, errors, folder);
}

// The exit status, waiting at most `time` (then the program is killed: -1).
int wait_for_exit(pid_t pid, std::chrono::seconds time) {
    const auto end = Clock::now() + time;
    while (Clock::now() < end) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        ::usleep(10000);
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    return -1;
}

std::string file_text(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The caller's side of a call: the emulator showing what comes, the keys
// typed, and every byte sent, to look through afterwards.
class Caller {
public:
    Caller(int fd, terminal::TerminalSize size, bool bbs, TelnetClient* telnet)
        : fd_(fd), emulator_(size, bbs), telnet_(telnet) {
        if (bbs) emulator_.show_bbs_colours();
    }

    void type(std::string_view keys) { write_all(fd_, keys); }

    // Reads until the screen shows `text` (true) or `time` has passed or the
    // line has closed (false).
    bool wait_for(std::string_view text, std::chrono::seconds time = 30s) {
        const auto end = Clock::now() + time;
        while (!shows(text)) {
            if (closed_ || Clock::now() > end) return false;
            read_some(50ms);
        }
        return true;
    }
    // Reads until the program closes the line.
    bool wait_for_close(std::chrono::seconds time = 30s) {
        const auto end = Clock::now() + time;
        while (!closed_ && Clock::now() < end) read_some(50ms);
        return closed_;
    }
    bool shows(std::string_view text) const {
        for (int row = 0; row < emulator_.size().rows; ++row)
            if (emulator_.row_text(row).find(text) != std::string::npos) return true;
        return false;
    }
    const std::string& received() const { return received_; }
    std::string screen() const {
        std::string all;
        for (int row = 0; row < emulator_.size().rows; ++row) all += emulator_.row_text(row) + "\n";
        return all;
    }

private:
    void read_some(std::chrono::milliseconds time) {
        pollfd ready{fd_, POLLIN, 0};
        if (::poll(&ready, 1, static_cast<int>(time.count())) <= 0) return;
        char buffer[8192];
        const auto got = ::read(fd_, buffer, sizeof buffer);
        if (got <= 0) {
            closed_ = true;
            return;
        }
        std::string_view bytes(buffer, static_cast<std::size_t>(got));
        std::string screen_bytes(bytes);
        if (telnet_) {
            screen_bytes = telnet_->feed(bytes);
            const auto replies = telnet_->take_replies();
            if (!replies.empty()) write_all(fd_, replies);
        }
        received_ += screen_bytes;
        emulator_.feed(screen_bytes);
    }

    int fd_;
    testing::Emulator emulator_;
    TelnetClient* telnet_;
    std::string received_;
    bool closed_ = false;
};

// From the intro through the theme chooser and the main menu to the exit
// box and the credits, as a caller reads the magazine.
void read_to_the_end(Caller& caller) {
    // The intro drops a key typed ahead, stops at the next and waits for one.
    caller.type("abc");
    ASSERT_TRUE(caller.wait_for(themes[0].label)) << caller.screen();
    caller.type("\r");  // the chooser's first look
    ASSERT_TRUE(caller.wait_for(main_menu_labels[0])) << caller.screen();
    caller.type("\x1b[A");  // Up: round to Exit Prism
    caller.type("\r");
    ASSERT_TRUE(caller.wait_for(" YEAH ")) << caller.screen();
    caller.type("\r");
    ASSERT_TRUE(caller.wait_for_close()) << caller.screen();
    EXPECT_TRUE(caller.shows("Prism issue #1, January 1995")) << caller.screen();
}

// Nothing a BBS terminal would not answer is asked, and every colour is one
// it knows.
void expect_bbs_output(const std::string& received) {
    for (const std::string_view question : {"\x1b[5n", "\x1b[6n", "\x1b[c", "\x1b]"})
        EXPECT_EQ(received.find(question), std::string::npos) << testing::escaped(question);
    EXPECT_EQ(testing::unknown_to_bbs(received), "");
}

std::string door32(int minutes) {
    return "2\r\n5\r\n38400\r\nTest Board\r\n7\r\nAnn Example\r\npixelwitch\r\n20\r\n" + std::to_string(minutes) +
           "\r\n1\r\n3\r\n";
}

TEST(DoorProgram, ACallerReadsTheMagazineOnASocketPair) {
    testing::TemporaryFolder folder;
    std::ofstream(folder.path() / "door32.sys") << door32(60);
    Line line;
    const auto pid = spawn_prism({"--door", "door32.sys"}, line.ours, folder.path(), folder.path() / "errors");
    ::close(line.ours);
    line.ours = -1;
    Caller caller(line.caller, {80, 25}, true, nullptr);
    read_to_the_end(caller);
    EXPECT_EQ(wait_for_exit(pid, 10s), 0);
    EXPECT_EQ(file_text(folder.path() / "errors"), "");
    expect_bbs_output(caller.received());
    EXPECT_TRUE(std::filesystem::is_directory(folder.path() / "node3"));  // the node's forms folder
}

// A hang-up ends the program quietly, whenever it comes; a caller with no
// time left is told goodbye; an ASCII caller is told what is needed.
TEST(DoorProgram, EndsQuietlyOrPolitely) {
    struct Case {
        const char* name;
        int minutes;
        std::string emulation;
        bool hang_up;
        const char* told;
    };
    const Case cases[] = {
        {"hang-up during the intro", 60, "1", true, ""},
        {"no time left", 0, "1", false, "Prism Magazine says goodbye"},
        {"an ASCII terminal", 60, "0", false, "needs an ANSI terminal"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::TemporaryFolder folder;
        auto text = door32(c.minutes);
        text.replace(text.rfind("\r\n1\r\n3"), 6, "\r\n" + c.emulation + "\r\n3");
        std::ofstream(folder.path() / "door32.sys") << text;
        Line line;
        const auto pid = spawn_prism({"--door", "door32.sys"}, line.ours, folder.path(), folder.path() / "errors");
        ::close(line.ours);
        line.ours = -1;
        std::string received;
        if (c.hang_up) {
            received = read_for(line.caller, 500ms);
            ::close(line.caller);
            line.caller = -1;
        } else {
            Caller caller(line.caller, {80, 25}, true, nullptr);
            caller.wait_for_close(20s);
            received = caller.received();
        }
        EXPECT_EQ(wait_for_exit(pid, 10s), 0);
        EXPECT_EQ(file_text(folder.path() / "errors"), "");
        EXPECT_NE(received.find(c.told), std::string::npos);
    }
}

// A listening socket on 127.0.0.1 at a free port, and its port.
std::pair<int, int> loopback_listener() {
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener, 4) != 0)
        throw std::runtime_error("no loopback listener");
    socklen_t length = sizeof address;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    return {listener, ntohs(address.sin_port)};
}

int connect_loopback(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        throw std::runtime_error("cannot connect to the loopback listener");
    return fd;
}

// As inetd serves it: the accepted connection is prism's standard input
// and output. A BBS terminal and a terminal of today, each at its size.
TEST(TelnetService, ACallerReadsTheMagazineOverTcp) {
    struct Case {
        const char* terminal_type;
        terminal::TerminalSize size;
        bool bbs;
    };
    const Case cases[] = {
        {"SYNCTERM", {80, 25}, true},
        {"XTERM-256COLOR", {100, 30}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.terminal_type);
        testing::TemporaryFolder folder;
        const auto [listener, port] = loopback_listener();
        const int client = connect_loopback(port);
        const int accepted = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        ::close(listener);
        ASSERT_GE(accepted, 0);
        const auto pid = spawn_prism({"--telnet", "--forms", folder.path().string()}, accepted, folder.path(),
                                     folder.path() / "errors");
        ::close(accepted);
        TelnetClient telnet(c.terminal_type, c.size.columns, c.size.rows);
        Caller caller(client, c.size, c.bbs, &telnet);
        read_to_the_end(caller);
        ::close(client);
        EXPECT_EQ(wait_for_exit(pid, 10s), 0);
        EXPECT_EQ(file_text(folder.path() / "errors"), "");
        EXPECT_TRUE(telnet.saw_echo);
        EXPECT_TRUE(telnet.saw_binary);
        if (c.bbs) expect_bbs_output(caller.received());
    }
}

}  // namespace
}  // namespace prism
