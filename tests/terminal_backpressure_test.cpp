// The terminal backend on a slow link: output that the terminal has not taken
// yet holds back the frames after it, and the frame that goes out when the
// link is free takes the terminal straight to the newest model.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>

#include <random>

#include "console/keys.hpp"
#include "console/terminal/status_report.hpp"
#include "console/terminal/terminal_input.hpp"
#include "console/terminal/terminal_platform.hpp"
#include "terminal_emulator.hpp"
#include "terminal_test_support.hpp"

namespace prism {
namespace {

using namespace std::chrono_literals;
using terminal::ColourMode;
using terminal::GlyphEncoding;
using terminal::TerminalSize;
using testing::Emulator;
using testing::first_difference;
using testing::read_available;
using testing::write_all;

constexpr TerminalSize screen_size{80, 25};
constexpr int small_pipe = 4096;  // the least a pipe holds

// A new screen full of coloured glyphs: each is a full frame of its own.
Model busy_screen(std::mt19937& random) {
    Model model;
    model.dac = standard_dac();
    for (std::size_t i = 0; i < model.cells.size(); ++i) model.cells[i] = static_cast<std::uint8_t>(random() & 0x7F);
    model.cursor_visible = false;
    return model;
}

// The backend writing into `output_fd`, keys and answers from a pipe.
class Backpressure : public ::testing::Test {
protected:
    Backpressure() { EXPECT_EQ(::pipe2(input_, O_CLOEXEC), 0); }
    ~Backpressure() override {
        platform_.reset();
        for (int fd : {input_[0], input_[1], output_[0], output_[1]})
            if (fd >= 0) ::close(fd);
    }
    TerminalPlatform& start(ColourMode mode, int output_fd) {
        TerminalSetup setup;
        setup.input_fd = input_[0];
        setup.output_fd = output_fd;
        setup.size = [] { return screen_size; };
        setup.colour_mode = mode;
        setup.utf8 = true;
        setup.terminal_name = "xterm";
        setup.handle_signals = false;
        platform_ = std::make_unique<TerminalPlatform>(std::move(setup));
        return *platform_;
    }
    // A pipe that takes `capacity` bytes, then says EAGAIN until it is read.
    int small_output() {
        EXPECT_EQ(::pipe2(output_, O_CLOEXEC), 0);
        EXPECT_GE(::fcntl(output_[1], F_SETPIPE_SZ, small_pipe), small_pipe);
        return output_[1];
    }
    std::string difference(ColourMode mode, const Emulator& emulator, const Model& model) const {
        return first_difference(mode, GlyphEncoding::utf8, emulator, model, true);
    }

    int input_[2] = {-1, -1};
    int output_[2] = {-1, -1};
    std::unique_ptr<TerminalPlatform> platform_;
};

// The terminal reads while the magazine presents one new screen after
// another: only what the link takes goes out, and in the end the terminal
// shows the last screen, having been sent far less than every screen.
TEST_F(Backpressure, FramesThatFindTheLinkBusyAreSkippedForTheNewest) {
    for (const auto mode : {ColourMode::truecolor, ColourMode::xterm256, ColourMode::ansi16, ColourMode::palette}) {
        SCOPED_TRACE(terminal::name_of(mode));
        std::mt19937 random(15);
        auto& platform = start(mode, small_output());
        Emulator emulator(screen_size, false);
        emulator.feed(read_available(output_[0]));  // the session's start
        const auto bytes_at_start = platform.bytes_written();

        Model model = busy_screen(random);
        platform.present(model);
        ASSERT_EQ(platform.bytes_written() - bytes_at_start, static_cast<std::uint64_t>(small_pipe))
            << "the first frame should fill the pipe and wait";
        constexpr int screens = 12;
        for (int n = 1; n < screens; ++n) {
            model = busy_screen(random);
            platform.present(model);
            emulator.feed(read_available(output_[0]));
            EXPECT_EQ(platform.poll_key(), "");  // goes on writing, never waits
        }
        for (int round = 0; round < 100; ++round) {
            emulator.feed(read_available(output_[0]));
            (void)platform.poll_key();
        }
        EXPECT_EQ(difference(mode, emulator, model), "");
        // Sent: what the terminal could take meanwhile, and the last screen.
        std::string whole_frame;
        terminal::FrameWriter(mode, GlyphEncoding::utf8).present(model, screen_size, true, whole_frame);
        EXPECT_LT(platform.bytes_written() - bytes_at_start, screens / 2 * whole_frame.size());
        platform_.reset();
        for (int& fd : output_) ::close(std::exchange(fd, -1));
    }
}

// A terminal that answers status requests: each frame waits for the answer
// to the one before, however fast the writes went.
TEST_F(Backpressure, OnceTheTerminalAnswersAFrameWaitsForTheAnswer) {
    const int output = ::memfd_create("terminal-output", MFD_CLOEXEC);
    ASSERT_GE(output, 0);
    output_[1] = output;
    auto& platform = start(ColourMode::truecolor, output);
    Emulator emulator(screen_size, false);
    off_t read_offset = 0;
    auto written = [&] {
        std::string out(65536, '\0');
        const auto got = ::pread(output, out.data(), out.size(), read_offset);
        out.resize(static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
        read_offset += static_cast<off_t>(out.size());
        return out;
    };
    emulator.feed(written());

    auto model = testing::text_screen("first", 0x0E);
    platform.present(model);
    const auto first = written();
    EXPECT_NE(first.find(terminal::status_request), std::string::npos);
    emulator.feed(first);
    // Until it has answered once, a terminal is not waited for.
    model = testing::text_screen("second", 0x0E);
    platform.present(model);
    emulator.feed(written());
    write_all(input_[1], std::string(terminal::status_reply) + std::string(terminal::status_reply));
    EXPECT_EQ(platform.poll_key(), "") << "answers are no keys";

    model = testing::text_screen("third", 0x0E);
    platform.present(model);
    emulator.feed(written());
    model = testing::text_screen("fourth", 0x0E);
    platform.present(model);
    EXPECT_EQ(written(), "") << "sent before the terminal took the frame before it";
    EXPECT_EQ(platform.poll_key(), "");
    EXPECT_EQ(written(), "");

    write_all(input_[1], std::string(terminal::status_reply) + "k");
    EXPECT_EQ(platform.poll_key(), "k");
    const auto fourth = written();
    EXPECT_NE(fourth.find(terminal::status_request), std::string::npos);
    emulator.feed(fourth);
    EXPECT_EQ(difference(ColourMode::truecolor, emulator, model), "");
}

// A pseudo-terminal shows nothing of a slow link until its buffer is full:
// while its terminal has answered nothing, an animation frame waits as on a
// slow link (a second at least), and once it has answered anything, frames
// go as they come.
TEST_F(Backpressure, ATerminalThatHasAnsweredNothingIsPacedAsASlowLink) {
    const struct {
        const char* name;
        std::string answers;  // what the terminal has sent before the frame
        bool frame_goes;
    } cases[] = {
        {"nothing answered", "", false},
        {"its device attributes", "\x1b[?62;22c", true},
        {"a status request", std::string(terminal::status_reply), true},
        {"a palette entry", "\x1b]4;1;rgb:aaaa/0000/0000\x1b\\", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        ASSERT_GE(master, 0);
        ASSERT_EQ(::grantpt(master), 0);
        ASSERT_EQ(::unlockpt(master), 0);
        output_[0] = master;
        output_[1] = ::open(::ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
        ASSERT_GE(output_[1], 0);
        auto& platform = start(ColourMode::truecolor, output_[1]);
        (void)read_available(master);  // the session's start
        write_all(input_[1], c.answers);
        EXPECT_EQ(platform.poll_key(), "") << "answers are no keys";

        platform.present(testing::text_screen("an animation frame", 0x1E));
        EXPECT_EQ(!read_available(master).empty(), c.frame_goes);
        platform_.reset();
        for (int& fd : output_) ::close(std::exchange(fd, -1));
    }
}

// Answers to the status request are counted, whole or split between reads,
// and never typed in; what is around them stays keys.
TEST(StatusReplies, AreTakenOutOfTheInputAndCounted) {
    struct Case {
        std::vector<std::string_view> reads;
        std::vector<std::string> keys;
        long replies;
    };
    const Case cases[] = {
        {{""}, {}, 0},
        {{"\x1b[0n"}, {}, 1},
        {{"a\x1b[0nb\x1b[0n\x1b[0n"}, {"a", "b"}, 3},
        {{"\x1b[A\x1b[0n\x1b"}, {std::string(key::up), std::string(key::escape)}, 1},
        {{"\x1b[0", "n"}, {}, 1},
        {{"\x1b", "[", "0", "n", "x"}, {"x"}, 1},
        {{"\x9b" "0n"}, {}, 1},  // the 8-bit CSI
        {{"\x1b[10n"}, {}, 0},
    };
    const auto start = Clock::time_point{} + 1h;
    for (const auto& c : cases) {
        terminal::KeyReader reader("xterm", terminal::InputEncoding::utf8);
        for (const auto read : c.reads) reader.push(read, start);
        std::vector<std::string> keys;
        for (auto key = reader.next_key(start + 1s); !key.empty(); key = reader.next_key(start + 1s)) keys.push_back(key);
        EXPECT_EQ(keys, c.keys) << testing::escaped(c.reads.front());
        EXPECT_EQ(reader.answers().status_reports, c.replies) << testing::escaped(c.reads.front());
    }
}

}  // namespace
}  // namespace prism
