// The session on a real pseudo-terminal: alternate screen, raw mode, and the
// terminal restored on every way out (an exception, Ctrl-C, ending signals).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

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

}  // namespace
}  // namespace prism
