// The session on a real pseudo-terminal: alternate screen, raw mode, and the
// terminal restored on every way out (an exception, Ctrl-C, ending signals).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstring>

#include "console/console.hpp"
#include "console/terminal/terminal_platform.hpp"
#include "console/terminal/terminal_session.hpp"
#include "terminal_test_support.hpp"

namespace prism {
namespace {

using namespace std::chrono_literals;
using namespace std::string_view_literals;
using terminal::ColourMode;
using terminal::TerminalSession;
using testing::read_available;
using testing::text_screen;
using testing::write_all;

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

TEST_F(TerminalSessionDeathTest, EndingSignalsRestoreThenTakeTheirDefaultAction) {
    for (const int signal_number : {SIGTERM, SIGHUP, SIGSEGV, SIGABRT}) {
        EXPECT_EXIT(
            {
                TerminalPlatform platform(setup());
                platform.present(text_screen("Gallery", 0x0E));
                ::raise(signal_number);
                std::_Exit(0);
            },
            ::testing::KilledBySignal(signal_number), "")
            << strsignal(signal_number);
        expect_restored();
    }
}

}  // namespace
}  // namespace prism
