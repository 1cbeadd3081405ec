// The terminal backend as a whole, on file descriptors a test can hold: the
// session (alternate screen, raw mode, restore on every way out), keys from
// the input, the palette question, blinking while waiting, resizes.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <ctime>
#include <functional>
#include <thread>

#include "console/console.hpp"
#include "console/keys.hpp"
#include "console/terminal/palette_query.hpp"
#include "console/terminal/terminal_capabilities.hpp"
#include "console/terminal/terminal_platform.hpp"
#include "console/terminal/terminal_session.hpp"
#include "screen/palette.hpp"
#include "terminal_emulator.hpp"

namespace prism {
namespace {

using namespace std::chrono_literals;
using namespace std::string_view_literals;
using terminal::ColourMode;
using terminal::GlyphEncoding;
using terminal::TerminalSession;
using terminal::TerminalSize;
using testing::Emulator;

void write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const auto written = ::write(fd, bytes.data(), bytes.size());
        ASSERT_GT(written, 0);
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

// Everything readable on `fd` now, without waiting.
std::string read_available(int fd) {
    std::string out;
    char buffer[4096];
    for (;;) {
        pollfd ready{fd, POLLIN, 0};
        if (::poll(&ready, 1, 0) <= 0 || !(ready.revents & POLLIN)) break;
        const auto got = ::read(fd, buffer, sizeof buffer);
        if (got <= 0) break;
        out.append(buffer, static_cast<std::size_t>(got));
    }
    return out;
}

// Bytes as text for a failure message: control and high bytes in hex.
std::string escaped(std::string_view bytes) {
    std::string out;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= ' ' && byte < 127) {
            out += c;
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", byte);
            out += hex;
        }
    }
    return out;
}

Model text_screen(std::string_view text, std::uint8_t attribute, int row = 1) {
    Model model;
    model.dac = standard_dac();
    model.cursor_visible = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        model.cells[static_cast<std::size_t>((row - 1) * row_bytes) + 2 * i] = static_cast<std::uint8_t>(text[i]);
        model.cells[static_cast<std::size_t>((row - 1) * row_bytes) + 2 * i + 1] = attribute;
    }
    return model;
}

// The backend writing into a memory file, reading keys from a pipe, with a
// size and a clock the test sets.
class TerminalPlatformTest : public ::testing::Test {
protected:
    TerminalPlatformTest() {
        output_ = ::memfd_create("terminal-output", MFD_CLOEXEC);
        EXPECT_EQ(::pipe2(input_, O_CLOEXEC), 0);
    }
    ~TerminalPlatformTest() override {
        platform_.reset();
        ::close(output_);
        ::close(input_[0]);
        ::close(input_[1]);
    }

    TerminalPlatform& start(ColourMode mode, bool real_clock = false) {
        TerminalSetup setup;
        setup.input_fd = input_[0];
        setup.output_fd = output_;
        setup.size = [this] { return size_; };
        setup.colour_mode = mode;
        setup.utf8 = utf8_;
        setup.cp437_terminal = cp437_terminal_;
        setup.terminal_name = "xterm";
        setup.handle_signals = false;
        if (!real_clock) setup.clock = [this] { return now_; };
        platform_ = std::make_unique<TerminalPlatform>(std::move(setup));
        return *platform_;
    }
    void type(std::string_view bytes) { write_all(input_[1], bytes); }
    // What the backend wrote since the last call.
    std::string written() {
        std::string out;
        char buffer[65536];
        for (;;) {
            const auto got = ::pread(output_, buffer, sizeof buffer, static_cast<off_t>(read_offset_));
            if (got <= 0) break;
            out.append(buffer, static_cast<std::size_t>(got));
            read_offset_ += static_cast<std::size_t>(got);
        }
        return out;
    }

    int output_ = -1;
    int input_[2] = {-1, -1};
    std::size_t read_offset_ = 0;
    TerminalSize size_{80, 25};
    bool utf8_ = true, cp437_terminal_ = false;
    Clock::time_point now_ = Clock::time_point{} + 10h;
    std::unique_ptr<TerminalPlatform> platform_;
};

TEST_F(TerminalPlatformTest, SessionShowsTheScreenAndGivesTheTerminalBack) {
    Emulator emulator(size_, false);
    emulator.feed("user@host:~$ prism");
    auto& platform = start(ColourMode::palette);
    const auto model = text_screen("\xc9\xcd\xcd\xbb Prism \x01", 0x1E);
    platform.present(model);
    emulator.feed(written());
    EXPECT_TRUE(emulator.alternate_screen);
    EXPECT_FALSE(emulator.cursor_visible);
    EXPECT_EQ(first_difference(ColourMode::palette, GlyphEncoding::utf8, emulator, model, true), "");

    platform_.reset();
    emulator.feed(written());
    EXPECT_FALSE(emulator.alternate_screen);
    EXPECT_TRUE(emulator.cursor_visible);
    EXPECT_EQ(emulator.row_text(0).substr(0, 18), "user@host:~$ prism");
    // Auto-wrap is back: a long line carries on on the next row.
    emulator.feed("\r\n" + std::string(80, '-') + "+");
    EXPECT_EQ(emulator.row_text(2).substr(0, 1), "+");
}

TEST_F(TerminalPlatformTest, KeysArriveAsDosKeysAndPollingNeverWaits) {
    auto& platform = start(ColourMode::ansi16);
    EXPECT_EQ(platform.poll_key(), "");
    type("\x1b[Ab\r\x1b[24~");
    EXPECT_EQ(platform.poll_key(), key::up);
    EXPECT_EQ(platform.poll_key(), "b");
    EXPECT_EQ(platform.poll_key(), key::enter);
    EXPECT_EQ(platform.poll_key(), "\0\x86"sv);
    EXPECT_EQ(platform.poll_key(), "");

    // A lone Esc needs libtermkey's wait before it is the Esc key.
    type("\x1b");
    EXPECT_EQ(platform.poll_key(), "");
    now_ += 60ms;
    EXPECT_EQ(platform.poll_key(), key::escape);
}


// Without UTF-8 the screen goes out as CP437 bytes, but the accented
// letters 128-159 are C1 controls to most such terminals (¢ is CSI, ¥ OSC):
// they go out as plain letters, unless the terminal is said to show CP437.
TEST_F(TerminalPlatformTest, WithoutUtf8NoGlyphIsAControlCode) {
    utf8_ = false;
    for (const bool shows_cp437 : {false, true}) {
        cp437_terminal_ = shows_cp437;
        auto& platform = start(ColourMode::ansi16);
        platform.present(text_screen("\x9b" "2J\x9d" "0;owned\x07\x9c\x1b[", 0x07));
        const auto sent = written();
        const auto c1_at = std::find_if(sent.begin(), sent.end(), [](char c) {
            const auto byte = static_cast<unsigned char>(c);
            return byte >= 0x80 && byte < 0xa0;
        });
        EXPECT_EQ(c1_at != sent.end(), shows_cp437) << escaped(sent);
        EXPECT_EQ(sent.find("\x07"), std::string::npos);
        EXPECT_NE(sent.find(shows_cp437 ? "\x9b" "2J\x9d" "0;owned\xf9\x9c<[" : "c2JY0;owned\xf9L<["), std::string::npos)
            << escaped(sent);
        platform_.reset();
        written();
    }
}

// Whatever a terminal, a paste or a remote peer sends, the reader goes on:
// sequences libtermkey misreads (it crashed on an intermediate byte and made
// keys of uninitialised memory on a missing number) give no key, and the
// keys around them still arrive. Each case is sent in the pieces given, with
// a poll between them, then the reader's wait is let run out.
TEST_F(TerminalPlatformTest, AnyBytesFromTheTerminalAreSafe) {
    const std::string many_digits(300, '7');
    struct Case {
        std::vector<std::string_view> pieces;
        std::vector<std::string_view> keys;
    };
    const Case cases[] = {
        // intermediate bytes
        {{"\x1b[ A"}, {}}, {{"\x1b[!A"}, {}}, {{"\x1b[5 A"}, {}}, {{"\x1b[ B"}, {}}, {{"\x1b[ H"}, {}},
        {{"\x1b[ P"}, {}}, {{"\x1b[ Z"}, {}}, {{"\x1b[1$~"}, {}}, {{"\x9b#H"}, {}}, {{"\x9b#", "H"}, {}},
        // private markers and missing numbers
        {{"\x1b[?C"}, {}}, {{"\x1b[;u"}, {}}, {{"\x1b[;5u"}, {}}, {{"\x1b[u"}, {}}, {{"\x1b[~"}, {}},
        {{"\x1b[?~"}, {}}, {{"\x1b[<0;1;1M"}, {}}, {{"\x1b[>1~"}, {}},
        // split anywhere
        {{"\x1b", "[", " ", "A"}, {}}, {{"\x1b[", "5 A"}, {}}, {{"\x1b[;", "u"}, {}},
        // with Esc bytes in front, or another sequence between Esc and "["
        {{"\x1b\x1b[ A"}, {}}, {{"\x1b\x1b\x1b[ A"}, {}}, {{"\x1b\x9b#H"}, {}}, {{"\x1b\x1b[ A[ A"}, {"[", " ", "A"}},
        {{"\x1b\x80[ A"}, {"[", " ", "A"}}, {{"\x8f\x1b[ A"}, {}}, {{"\x1b\xc3[ A"}, {"[", " ", "A"}},
        // broken off by a control byte or another sequence, which still count
        {{"\x1b[1\r"}, {key::enter}}, {{"\x1b[5\x1b[A"}, {key::up}}, {{"\x1b[ \x1b[B"}, {key::down}},
        // endless parameters, a cut-off sequence, a mouse report, broken UTF-8
        {{"\x1b[", many_digits, many_digits, "A"}, {}}, {{"\x1b[1;"}, {}}, {{"\x1b[M !!"}, {}}, {{"\x1b[M", " !"}, {}},
        {{"\xc3("}, {"("}}, {{"\xe2\x96"}, {}}, {{"\xff\xfe\x80"}, {}},
        // keys all the same
        {{"\x1b[1;5C"}, {key::right}}, {{"\x9b" "A"}, {key::up}}, {{"\x1b\x1b[A"}, {key::up}}, {{"\x8fP"}, {key::f1}},
        {{"\xe2\x96", "\x91"}, {"\xb0"}}, {{"\x1b", "[A"}, {key::up}}, {{"\x1b[27u"}, {key::escape}},
        {{"\x1b"}, {key::escape}}, {{"\x1b\x1b"}, {key::escape}},
    };
    auto& platform = start(ColourMode::ansi16);
    const auto take_all = [&](std::vector<std::string>& keys) {
        for (auto key = platform.poll_key(); !key.empty(); key = platform.poll_key()) keys.push_back(key);
    };
    for (const auto& [pieces, expected] : cases) {
        std::string shown;
        std::vector<std::string> keys;
        for (const auto piece : pieces) {
            shown += escaped(piece) + " | ";
            type(piece);
            take_all(keys);
        }
        now_ += 1s;
        take_all(keys);
        type("z");
        take_all(keys);
        std::vector<std::string> wanted(expected.begin(), expected.end());
        wanted.emplace_back("z");
        EXPECT_EQ(keys, wanted) << shown;
        // A lone Esc after the wait is the Esc key; a "[" that follows it
        // is a key of its own.
        type("\x1b");
        take_all(keys);
        now_ += 1s;
        keys.clear();
        take_all(keys);
        type("[ A");
        take_all(keys);
        EXPECT_EQ(keys, (std::vector<std::string>{std::string(key::escape), "[", " ", "A"})) << shown;
    }
}
TEST_F(TerminalPlatformTest, WaitForInputReturnsWithTheKey) {
    auto& platform = start(ColourMode::ansi16, true);
    platform.present(text_screen("Press any key", 0x07));
    std::thread typist([this] {
        std::this_thread::sleep_for(50ms);
        type("x");
    });
    platform.wait_for_input();
    typist.join();
    EXPECT_EQ(platform.poll_key(), "x");
}

// While waiting, blinking cells go on blinking, and nothing else is written;
// the wait sleeps in poll(2) instead of spinning.
TEST_F(TerminalPlatformTest, WaitingBlinksBlinkingCellsWithoutSpinning) {
    for (const bool blinking : {true, false}) {
        auto& platform = start(ColourMode::ansi16, true);
        platform.present(text_screen("X", blinking ? 0x8F : 0x0F));
        written();
        const auto cpu_before = std::clock();
        std::thread typist([this] {
            std::this_thread::sleep_for(700ms);
            type("k");
        });
        platform.wait_for_input();
        typist.join();
        const auto cpu_after = std::clock();
        const auto redraws = written();
        if (blinking) {
            // Hidden at about 267 ms (a space), shown again at about 534 ms.
            EXPECT_NE(redraws.find(' '), std::string::npos) << redraws;
            EXPECT_NE(redraws.find('X'), std::string::npos) << redraws;
        } else {
            EXPECT_EQ(redraws, "");
        }
        const auto cpu = std::chrono::duration<double>(static_cast<double>(cpu_after - cpu_before) / CLOCKS_PER_SEC);
        EXPECT_LT(cpu, 100ms) << "the wait is spinning";
        EXPECT_EQ(platform.poll_key(), "k");
        platform_.reset();
    }
}

TEST_F(TerminalPlatformTest, ResizeShowsTheMessageThenTheScreenAgain) {
    auto& platform = start(ColourMode::truecolor);
    Emulator emulator({60, 20}, false);
    const auto model = text_screen("The magazine", 0x4F, 12);
    size_ = {60, 20};
    platform.present(model);
    emulator.feed(written());
    EXPECT_NE(emulator.row_text(0).find("Prism needs a terminal of at least 80x25;"), std::string::npos);

    size_ = {100, 30};
    emulator.resize(size_);
    platform.present(model);
    emulator.feed(written());
    EXPECT_EQ(first_difference(ColourMode::truecolor, GlyphEncoding::utf8, emulator, model, true), "");
}

TEST_F(TerminalPlatformTest, ScrollHintGoesOutWithTheNextFrame) {
    auto& platform = start(ColourMode::xterm256);
    Emulator emulator(size_, false);
    auto model = text_screen("", 0);
    for (int row = 1; row <= 25; ++row) model.cells[static_cast<std::size_t>((row - 1) * row_bytes)] = static_cast<std::uint8_t>('A' + row);
    for (int i = 1; i < screen_bytes; i += 2) model.cells[static_cast<std::size_t>(i)] = 0x17;
    platform.present(model);
    emulator.feed(written());

    std::copy(model.cells.begin() + 6 * row_bytes, model.cells.begin() + 23 * row_bytes, model.cells.begin() + 5 * row_bytes);
    for (int i = 22 * row_bytes; i < 23 * row_bytes; i += 2) model.cells[static_cast<std::size_t>(i)] = ' ', model.cells[static_cast<std::size_t>(i + 1)] = 0;
    model.cells[22 * row_bytes] = '!';
    model.cells[22 * row_bytes + 1] = 0x07;
    platform.scroll_hint(6, 23, true);
    EXPECT_EQ(written(), "");
    platform.present(model);
    emulator.feed(written());
    EXPECT_EQ(first_difference(ColourMode::xterm256, GlyphEncoding::utf8, emulator, model, true), "");
}

TEST_F(TerminalPlatformTest, BellIsRungButNotInARun) {
    auto& platform = start(ColourMode::ansi16);
    written();
    for (int i = 0; i < 5; ++i) platform.beep(800, 2);
    EXPECT_EQ(written(), "\a");
    now_ += 1s;
    platform.beep(800, 2);
    EXPECT_EQ(written(), "\a");
}

// A terminal on the other end of two pipes that answers the palette
// question the way `answer` says.
class AnsweringTerminal {
public:
    explicit AnsweringTerminal(std::function<std::string()> answer) {
        EXPECT_EQ(::pipe2(to_terminal_, O_CLOEXEC), 0);
        EXPECT_EQ(::pipe2(from_terminal_, O_CLOEXEC), 0);
        reader_ = std::thread([this, answer] {
            char buffer[4096];
            bool answered = false;
            for (;;) {
                const auto got = ::read(to_terminal_[0], buffer, sizeof buffer);
                if (got <= 0) return;
                received_.append(buffer, static_cast<std::size_t>(got));
                if (!answered && received_.find("\x1b[c") != std::string::npos) {
                    answered = true;
                    const auto reply = answer();
                    if (!reply.empty()) write_all(from_terminal_[1], reply);
                }
            }
        });
    }
    ~AnsweringTerminal() {
        ::close(from_terminal_[0]);
        ::close(from_terminal_[1]);
    }
    TerminalSetup setup() const {
        TerminalSetup setup;
        setup.input_fd = from_terminal_[0];
        setup.output_fd = to_terminal_[1];
        setup.size = [] { return TerminalSize{80, 25}; };
        setup.utf8 = true;
        setup.terminal_name = "xterm";
        setup.handle_signals = false;
        return setup;
    }
    // Everything the backend wrote, once it has finished.
    std::string finish() {
        ::close(to_terminal_[1]);
        reader_.join();
        ::close(to_terminal_[0]);
        return received_;
    }

private:
    int to_terminal_[2]{}, from_terminal_[2]{};
    std::thread reader_;
    std::string received_;
};

std::string palette_answers(std::string_view terminator) {
    std::string reply;
    for (int entry = 0; entry < 16; ++entry) {
        char colour[64];
        std::snprintf(colour, sizeof colour, "\x1b]4;%d;rgb:%02x%02x/0000/ffff", entry, entry * 16, entry * 16);
        reply += colour;
        reply += terminator;
    }
    return reply;
}

TEST(TerminalPalette, AnsweredQuestionMeansPaletteModeAndTheFoundColoursComeBack) {
    for (const std::string_view terminator : {"\x1b\\", "\a"}) {
        AnsweringTerminal terminal([&] { return "q" + palette_answers(terminator) + "\x1b[?64;1;22c"; });
        auto platform = std::make_unique<TerminalPlatform>(terminal.setup());
        EXPECT_EQ(platform->colour_mode(), ColourMode::palette);
        EXPECT_EQ(platform->poll_key(), "q") << "a key typed during the question is kept";
        Model model;
        model.dac = standard_dac();
        platform->present(model);
        platform.reset();
        const auto sent = terminal.finish();
        // After the last frame, every entry is put back as the terminal gave it.
        const auto restore_at = sent.rfind("\x1b]4;0;rgb:0000/0000/ffff");
        ASSERT_NE(restore_at, std::string::npos);
        for (int entry = 0; entry < 16; ++entry) {
            char colour[64];
            std::snprintf(colour, sizeof colour, "\x1b]4;%d;rgb:%02x%02x/0000/ffff\x1b\\", entry, entry * 16, entry * 16);
            EXPECT_NE(sent.find(colour, restore_at), std::string::npos) << entry;
        }
        EXPECT_EQ(sent.find("\x1b]104"), std::string::npos);
    }
}

TEST(TerminalPalette, TerminalWithoutPaletteAnswersIsNotWaitedForLong) {
    const auto fallback = terminal::colour_mode_of(terminal::Environment::of_process());
    {
        // It answers only the device attributes: no need to sit out the timeout.
        AnsweringTerminal terminal([] { return std::string("\x1b[?1;2c"); });
        auto setup = terminal.setup();
        setup.palette_timeout = 10s;
        const auto started = Clock::now();
        auto platform = std::make_unique<TerminalPlatform>(setup);
        EXPECT_LT(Clock::now() - started, 5s);
        EXPECT_EQ(platform->colour_mode(), fallback);
        platform.reset();
        terminal.finish();
    }
    {
        // It answers nothing at all.
        AnsweringTerminal terminal([] { return std::string(); });
        auto platform = std::make_unique<TerminalPlatform>(terminal.setup());
        EXPECT_EQ(platform->colour_mode(), fallback);
        platform.reset();
        terminal.finish();
    }
}

TEST(TerminalPalette, RepliesAreReadInAnyPieces) {
    const std::string replies = palette_answers("\x1b\\") + "\x1b[?62c";
    for (std::size_t piece : {std::size_t{1}, std::size_t{7}, replies.size()}) {
        terminal::PaletteReplies parser;
        for (std::size_t at = 0; at < replies.size(); at += piece) parser.feed(std::string_view(replies).substr(at, piece));
        ASSERT_TRUE(parser.finished());
        const auto palette = parser.palette();
        ASSERT_TRUE(palette) << piece;
        EXPECT_EQ((*palette)[10], "rgb:a0a0/0000/ffff");
        EXPECT_EQ(parser.other_bytes(), "");
    }
    terminal::PaletteReplies partial;
    partial.feed("\x1b]4;3;rgb:1/2/3\ax\x1b[?62c\x1b[A");
    EXPECT_TRUE(partial.finished());
    EXPECT_FALSE(partial.palette());
    EXPECT_EQ(partial.other_bytes(), "x\x1b[A");
    // A reply that would write control codes back at the end is not taken.
    terminal::PaletteReplies hostile;
    hostile.feed("\x1b]4;3;rgb:1/2/3\x1b[2J\a");
    EXPECT_FALSE(hostile.palette());
}

// The session on a real pseudo-terminal, and the ways a program ends.
class TerminalSessionTest : public ::testing::Test {
protected:
    TerminalSessionTest() {
        EXPECT_EQ(::openpty(&master_, &slave_, nullptr, nullptr, nullptr), 0);
        ::fcntl(master_, F_SETFL, O_NONBLOCK);
        ::tcgetattr(slave_, &cooked_);
    }
    ~TerminalSessionTest() override {
        ::close(master_);
        ::close(slave_);
    }
    TerminalSetup setup() const {
        TerminalSetup setup;
        setup.input_fd = setup.output_fd = slave_;
        setup.colour_mode = ColourMode::ansi16;
        setup.utf8 = true;
        setup.terminal_name = "xterm";
        return setup;
    }
    // The terminal is back as it was: cooked mode, and the restore sequence
    // was the last thing written.
    void expect_restored() {
        termios now{};
        ::tcgetattr(slave_, &now);
        EXPECT_EQ(now.c_lflag & (ICANON | ECHO | ISIG), cooked_.c_lflag & (ICANON | ECHO | ISIG));
        EXPECT_EQ(now.c_oflag & OPOST, cooked_.c_oflag & OPOST);
        const auto sent = read_available(master_);
        EXPECT_NE(sent.find(TerminalSession::start_sequence), std::string::npos);
        EXPECT_TRUE(sent.ends_with(TerminalSession::restore_sequence)) << sent.size();
    }

    int master_ = -1, slave_ = -1;
    termios cooked_{};
};

TEST_F(TerminalSessionTest, RawModeWhileRunningRestoredOnException) {
    try {
        TerminalPlatform platform(setup());
        termios raw{};
        ::tcgetattr(slave_, &raw);
        EXPECT_EQ(raw.c_lflag & (ICANON | ECHO | ISIG), 0u);
        platform.present(text_screen("Bye", 0x07));
        throw ConsoleFailure("Disk full");
    } catch (const ConsoleFailure&) {
    }
    expect_restored();
}

using TerminalSessionDeathTest = TerminalSessionTest;

TEST_F(TerminalSessionDeathTest, CtrlCRestoresAndEndsTheProgramBySigint) {
    EXPECT_EXIT(
        {
            TerminalPlatform platform(setup());
            platform.present(text_screen("Reading...", 0x07));
            write_all(master_, "\x03");
            for (;;) {
                platform.wait_for_input();
                (void)platform.poll_key();
            }
        },
        ::testing::KilledBySignal(SIGINT), "");
    expect_restored();
}

// Every signal that ends a program restores the terminal first, then ends
// it as the signal would have; one that was ignored stays ignored.
TEST_F(TerminalSessionDeathTest, EndingSignalsRestoreThenTakeTheirDefaultAction) {
    std::vector<int> signals = {SIGINT,  SIGTERM, SIGHUP,  SIGQUIT, SIGSEGV,   SIGBUS,  SIGFPE,  SIGILL,
                                SIGABRT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXFSZ, SIGXCPU,
                                SIGSYS,  SIGTRAP, SIGPWR,  SIGPIPE, SIGIO,     SIGRTMIN, SIGRTMAX};
    for (const int signal_number : signals) {
        EXPECT_EXIT(
            {
                const rlimit no_core{};  // no core files
                ::setrlimit(RLIMIT_CORE, &no_core);
                std::signal(signal_number, SIG_DFL);
                TerminalPlatform platform(setup());
                platform.present(text_screen("Gallery", 0x0E));
                ::raise(signal_number);
                std::_Exit(0);
            },
            ::testing::KilledBySignal(signal_number), "")
            << strsignal(signal_number);
        expect_restored();
    }
    EXPECT_EXIT(
        {
            std::signal(SIGHUP, SIG_IGN);
            TerminalPlatform platform(setup());
            ::raise(SIGHUP);
            std::_Exit(7);
        },
        ::testing::ExitedWithCode(7), "");
}

// Ctrl-C in the middle of a long paced wait ends the program then, not
// when the wait is over.
TEST_F(TerminalSessionDeathTest, CtrlCEndsEvenAPacedWait) {
    EXPECT_EXIT(
        {
            TerminalPlatform platform(setup());
            platform.present(text_screen("Scrolling...", 0x07));
            write_all(master_, "\x03");
            platform.wait_until(platform.now() + 10s);
            std::_Exit(0);
        },
        ::testing::KilledBySignal(SIGINT), "");
    expect_restored();
}

// Job control, on a child process the test stops and continues: stopped,
// the terminal is the shell's again (cooked, normal screen); continued, it
// is raw again and the whole screen is drawn afresh.
class TerminalJobControlTest : public TerminalSessionTest {
protected:
    ~TerminalJobControlTest() override {
        if (child_ > 0) {
            ::kill(child_, SIGKILL);
            ::waitpid(child_, nullptr, 0);
        }
    }
    // The magazine's loop on the pty, in a process group of its own so that
    // it can be stopped; "q" ends it.
    void start_child() {
        child_ = ::fork();
        ASSERT_GE(child_, 0);
        if (child_ == 0) {
            ::setpgid(0, 0);
            for (const int signal_number : {SIGTSTP, SIGCONT, SIGINT}) std::signal(signal_number, SIG_DFL);
            {
                TerminalPlatform platform(setup());
                platform.present(text_screen("Reading the issue", 0x1E));
                while (platform.poll_key() != "q") platform.wait_for_input();
            }
            std::_Exit(0);
        }
        ASSERT_NE(read_until("Reading the issue").find("Reading the issue"), std::string::npos);
    }
    // Output from the child until `wanted` has come (or five seconds).
    std::string read_until(std::string_view wanted) {
        std::string out;
        const auto give_up = Clock::now() + 5s;
        while (out.find(wanted) == std::string::npos && Clock::now() < give_up) {
            pollfd ready{master_, POLLIN, 0};
            if (::poll(&ready, 1, 20) > 0) out += read_available(master_);
        }
        return out;
    }
    // The child's next change of state (stopped, continued, ended).
    int wait_child(int options) {
        const auto give_up = Clock::now() + 5s;
        int status = 0;
        while (Clock::now() < give_up) {
            const auto changed = ::waitpid(child_, &status, options | WNOHANG);
            if (changed == child_) {
                if (WIFEXITED(status) || WIFSIGNALED(status)) child_ = -1;
                return status;
            }
            std::this_thread::sleep_for(5ms);
        }
        ADD_FAILURE() << "the child did not change state";
        return -1;
    }
    bool raw() const {
        termios now{};
        ::tcgetattr(slave_, &now);
        return (now.c_lflag & (ICANON | ECHO)) == 0;
    }
    // Continued, the terminal is raw again and the screen is painted whole.
    void expect_taken_back(std::string_view how) {
        ::kill(child_, SIGCONT);
        EXPECT_TRUE(WIFCONTINUED(wait_child(WCONTINUED))) << how;
        const auto repaint = read_until("Reading the issue");
        EXPECT_NE(repaint.find("Reading the issue"), std::string::npos) << how;
        EXPECT_TRUE(raw()) << how;
    }

    pid_t child_ = -1;
};

TEST_F(TerminalJobControlTest, StopRestoresTheTerminalAndContinueRepaintsIt) {
    start_child();
    const std::pair<std::string_view, std::function<void()>> stops[] = {
        {"SIGTSTP", [this] { ::kill(child_, SIGTSTP); }},
        {"Ctrl-Z", [this] { write_all(master_, "\x1a"); }},
    };
    for (const auto& [how, stop] : stops) {
        stop();
        const int status = wait_child(WUNTRACED);
        ASSERT_TRUE(WIFSTOPPED(status)) << how;
        EXPECT_EQ(WSTOPSIG(status), SIGTSTP) << how;
        EXPECT_FALSE(raw()) << how;
        const auto sent = read_available(master_);
        EXPECT_TRUE(sent.ends_with(TerminalSession::restore_sequence)) << how;
        expect_taken_back(how);
    }
    // SIGSTOP cannot be caught: the terminal stays as it was, but the shell
    // may have written on it, so continuing repaints all the same.
    ::kill(child_, SIGSTOP);
    ASSERT_TRUE(WIFSTOPPED(wait_child(WUNTRACED)));
    expect_taken_back("SIGSTOP");

    write_all(master_, "q");
    const int status = wait_child(0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_FALSE(raw());
}

TEST(TerminalOpen, DumbTerminalIsRefusedClearly) {
    EXPECT_EXIT(
        {
            ::setenv("TERM", "dumb", 1);
            try {
                auto platform = TerminalPlatform::open();
            } catch (const ConsoleFailure& failure) {
                std::fprintf(stderr, "%s\n", failure.what());
                std::_Exit(3);
            }
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(3), "TERM=dumb. cannot show the magazine");
}

TEST(TerminalOpen, WithoutAControllingTerminalOpenFailsClearly) {
    EXPECT_EXIT(
        {
            ::setsid();  // a new session has no controlling terminal
            try {
                auto platform = TerminalPlatform::open();
            } catch (const ConsoleFailure& failure) {
                std::fprintf(stderr, "%s\n", failure.what());
                std::_Exit(3);
            }
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(3), "Prism needs a terminal");
}

}  // namespace
}  // namespace prism
