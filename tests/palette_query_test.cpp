// The palette question: a terminal that answers it, one that answers only
// the device attributes or nothing, and the replies read in any pieces.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <thread>

#include "console/keys.hpp"
#include "console/terminal/palette_query.hpp"
#include "console/terminal/terminal_capabilities.hpp"
#include "console/terminal/terminal_platform.hpp"
#include "terminal_test_support.hpp"

namespace prism {
namespace {

using namespace std::chrono_literals;
using namespace std::string_view_literals;
using terminal::ColourMode;
using terminal::TerminalSize;
using testing::write_all;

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

// A locale that does not name UTF-8 has the terminal asked: a two-byte
// character, and where the cursor went. One column on is UTF-8.
TEST(TerminalLocale, ATerminalTakingUtf8IsFoundOutFromItsCursor) {
    const char* saved = std::getenv("LC_ALL");
    const std::string previous = saved ? saved : "";
    ::setenv("LC_ALL", "C", 1);
    const struct {
        const char* what;
        std::string answer;
        std::optional<bool> forced;
        bool cp437_terminal;
        bool asked, utf8;
    } cases[] = {
        {"one column: UTF-8", "[2;2R[?62c", {}, false, true, true},
        {"two columns: the bytes shown one by one", "[2;3R[?62c", {}, false, true, false},
        {"a key typed after the answers", "[2;2R[?62cq", {}, false, true, true},
        {"no answer: the locale holds", "[?62c", {}, false, true, false},
        {"--utf8: nothing asked", "[?62c", true, false, false, true},
        {"--cp437: nothing asked", "[?62c", false, true, false, false},
    };
    for (const auto& c : cases) {
        AnsweringTerminal terminal([&] { return c.answer; });
        auto setup = terminal.setup();
        setup.utf8 = c.forced;
        setup.cp437_terminal = c.cp437_terminal;
        setup.colour_mode = ColourMode::ansi16;
        auto platform = std::make_unique<TerminalPlatform>(setup);
        EXPECT_EQ(platform->utf8(), c.utf8) << c.what;
        if (c.answer.back() == 'q') {
            EXPECT_EQ(platform->poll_key(), "q") << c.what;
        }
        platform.reset();
        const auto sent = terminal.finish();
        EXPECT_EQ(sent.find("[6n") != std::string::npos, c.asked) << c.what;
        if (c.asked) {
            // Asked below row 1 (a report from there reads as Shift-F3), concealed.
            const auto probe = sent.find("[2;1H[8m");
            EXPECT_NE(probe, std::string::npos) << c.what;
            EXPECT_LT(probe, sent.find("[6n")) << c.what;
        }
    }
    if (saved)
        ::setenv("LC_ALL", previous.c_str(), 1);
    else
        ::unsetenv("LC_ALL");
}

// The answers as the key reader sorts them out of the input: in any pieces,
// with keys typed meanwhile still keys, and colours that would write control
// codes back at the end refused.
TEST(TerminalPalette, RepliesAreReadInAnyPieces) {
    const auto start = Clock::time_point{} + 1h;
    const std::string replies = palette_answers("\x1b\\") + "\x1b[?62c";
    for (std::size_t piece : {std::size_t{1}, std::size_t{7}, replies.size()}) {
        terminal::KeyReader reader("xterm", terminal::InputEncoding::utf8);
        for (std::size_t at = 0; at < replies.size(); at += piece) reader.push(std::string_view(replies).substr(at, piece), start);
        EXPECT_TRUE(reader.answers().attributes);
        const auto palette = terminal::palette_of(reader.answers());
        ASSERT_TRUE(palette) << piece;
        EXPECT_EQ((*palette)[10], "rgb:a0a0/0000/ffff");
        EXPECT_EQ(reader.next_key(start + 1s), "");
    }
    terminal::KeyReader partial("xterm", terminal::InputEncoding::utf8);
    partial.push("\x1b]4;3;rgb:1/2/3\ax\x1b[?62c\x1b[A", start);
    EXPECT_TRUE(partial.answers().attributes);
    EXPECT_FALSE(terminal::palette_of(partial.answers()));
    EXPECT_EQ(partial.answers().palette[3], "rgb:1/2/3");
    EXPECT_EQ(partial.next_key(start + 1s), "x");
    EXPECT_EQ(partial.next_key(start + 1s), key::up);
    // A reply that would write control codes back at the end is not taken.
    terminal::KeyReader hostile("xterm", terminal::InputEncoding::utf8);
    hostile.push("\x1b]4;3;rgb:1/2/3\x1b[2J\a", start);
    EXPECT_FALSE(hostile.answers().palette[3]);
}

}  // namespace
}  // namespace prism
