// The terminal backend as a whole, writing into a memory file and reading
// keys from a pipe: keys from the input, blinking while waiting, resizes,
// the bell, Ctrl-C, and opening without a terminal.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <thread>

#include "console/console.hpp"
#include "console/key_queue.hpp"
#include "console/keys.hpp"
#include "console/terminal/input_tokens.hpp"
#include "console/terminal/terminal_platform.hpp"
#include "terminal_emulator.hpp"
#include "terminal_test_support.hpp"

namespace prism {
namespace {

using namespace std::chrono_literals;
using namespace std::string_view_literals;
using terminal::ColourMode;
using terminal::TerminalSize;
using terminal::GlyphEncoding;
using testing::Emulator;
using testing::escaped;
using testing::text_screen;
using testing::write_all;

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

// Input without end never grows memory, and the key after it comes soon,
// counted in what the program holds and the keys it takes before that key:
// a paste beyond the key queue's room is dropped, an endless control string
// is dropped with what it held, an answer however late or split is no key.
TEST_F(TerminalPlatformTest, InputWithoutEndIsBounded) {
    const std::string paste(1024 * 1024, 'x');
    const std::string endless_dcs = "\x1bP" + std::string(1024 * 1024, '7');
    const std::string endless_osc = "\x9d" + std::string(1024 * 1024, '7');
    const struct {
        const char* what;
        std::vector<std::string_view> pieces;  // each read apart, `gap` after the one before
        Clock::duration gap;
        std::size_t most_keys_before;  // keys the magazine takes before "Z" at most
    } cases[] = {
        {"a 1 MB paste", {paste}, 0ms, key_queue_room},
        {"an endless DCS, then its end", {endless_dcs, "\x1b\\"}, 300ms, 0},
        {"an endless OSC in 8-bit form, then its end", {endless_osc, "\x9c"}, 300ms, 0},
        {"a late palette answer split in three", {"\x1b]4;1;rgb:cd", "cd/0000/", "0000\x1b\\"}, 300ms, 0},
        {"a late status answer split at every byte", {"\x1b", "[", "0", "n"}, 10ms, 0},
        {"answers in 8-bit C1 form", {"\x9b" "0n\x9b?62c\x9d" "4;1;rgb:1/2/3\x9c\x9b" "5;2R"}, 0ms, 0},
    };
    auto& platform = start(ColourMode::ansi16);
    for (const auto& c : cases) {
        std::size_t most_held = 0;
        for (const auto piece : c.pieces) {
            // In pieces the pipe takes, the program reading as the magazine would.
            for (std::size_t at = 0; at < piece.size(); at += 32768) {
                type(piece.substr(at, 32768));
                (void)platform.poll_key();
                most_held = std::max(most_held, platform.input_held());
            }
            now_ += c.gap;
        }
        type("Z");
        std::size_t keys_before = 0;
        for (auto key = platform.poll_key(); key != "Z"; key = platform.poll_key()) {
            ASSERT_FALSE(key.empty()) << c.what << ": Z never came";
            EXPECT_EQ(key, "x") << c.what;
            ++keys_before;
        }
        EXPECT_LE(keys_before, c.most_keys_before) << c.what;
        EXPECT_LE(most_held, key_queue_room + terminal::InputTokenizer::longest_string + 16) << c.what;
        EXPECT_EQ(platform.input_held(), 0u) << c.what;
    }
}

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
        {{"\x1b[1;5C"}, {key::ctrl_right}}, {{"\x9b" "A"}, {key::up}}, {{"\x1b\x1b[A"}, {key::up}}, {{"\x8fP"}, {key::f1}},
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

// With SIGINT ignored or blocked, Ctrl-C cannot end the program by the
// signal; it still ends it, with the interrupt's status, but not as the
// magazine's own end (which leaves the screen behind as the credits).
TEST_F(TerminalPlatformTest, CtrlCEndsTheProgramWhenSigintDoesNot) {
    struct Case {
        const char* how;
        bool block;  // block SIGINT rather than ignore it
    };
    for (const Case c : {Case{"ignored", false}, Case{"blocked", true}}) {
        struct sigaction ignore {}, previous {};
        ignore.sa_handler = SIG_IGN;
        sigset_t sigint, previous_mask;
        sigemptyset(&sigint);
        sigaddset(&sigint, SIGINT);
        if (c.block) {
            ASSERT_EQ(::pthread_sigmask(SIG_BLOCK, &sigint, &previous_mask), 0);
        }
        ASSERT_EQ(::sigaction(SIGINT, c.block ? nullptr : &ignore, &previous), 0);

        auto& platform = start(ColourMode::ansi16);
        type("a\x03" "b");
        try {
            for (int key = 0; key < 2; ++key) {
                platform.wait_for_input();
                (void)platform.poll_key();
            }
            ADD_FAILURE() << c.how << ": Ctrl-C did not end the program";
        } catch (const ProgramEnd& interrupted) {
            EXPECT_EQ(interrupted.status, 130) << c.how;
            EXPECT_FALSE(interrupted.credits) << c.how << ": Ctrl-C ended the program as the magazine's own end";
        }
        platform_.reset();

        if (c.block) {
            // A pending SIGINT is dropped while ignored, so unblocking does not end the test run.
            ASSERT_EQ(::sigaction(SIGINT, &ignore, nullptr), 0);
            ASSERT_EQ(::pthread_sigmask(SIG_SETMASK, &previous_mask, nullptr), 0);
        }
        ASSERT_EQ(::sigaction(SIGINT, &previous, nullptr), 0);
    }
}

// Opens the terminal in a child made ready by `prepare`; a refusal is
// printed and ends the child with status 3.
void open_terminal_after(void (*prepare)()) {
    prepare();
    try {
        auto platform = TerminalPlatform::open();
    } catch (const ConsoleFailure& failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        std::_Exit(3);
    }
    std::_Exit(0);
}

TEST(TerminalOpen, DumbTerminalIsRefusedClearly) {
    EXPECT_EXIT(open_terminal_after([] { ::setenv("TERM", "dumb", 1); }), ::testing::ExitedWithCode(3),
                "TERM=dumb. cannot show the magazine");
}

TEST(TerminalOpen, WithoutAControllingTerminalOpenFailsClearly) {
    // A new session has no controlling terminal.
    EXPECT_EXIT(open_terminal_after([] { ::setsid(); }), ::testing::ExitedWithCode(3), "Prism needs a terminal");
}

}  // namespace
}  // namespace prism
