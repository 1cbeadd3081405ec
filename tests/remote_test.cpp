// The door's drop file and the telnet line: the pure halves of serving the
// magazine to a BBS caller.
#include <gtest/gtest.h>

#include <string>

#include "console/remote/drop_file.hpp"
#include "console/remote/telnet.hpp"

namespace prism::remote {
namespace {

std::string door32(std::string alias, std::string minutes = "47", std::string emulation = "1") {
    return "2\r\n5\r\n38400\r\nMystic 1.12\r\n17\r\nAnn Example\r\n" + alias + "\r\n20\r\n" + minutes + "\r\n" +
           emulation + "\r\n3\r\n";
}

std::string door_sys(const std::string& graphics) {
    std::string text = "COM1:\r\n19200\r\n8\r\n2\r\n";
    for (int line = 5; line <= 18; ++line) text += line == 10 ? "Ann Example\r\n" : "Y\r\n";
    text += "31\r\n" + graphics + "\r\n";
    for (int line = 21; line <= 52; ++line) text += line == 36 ? "pixelwitch\r\n" : "0\r\n";
    return text;
}

TEST(DropFile, ReadsTheCallerFromEitherFormat) {
    struct Case {
        const char* name;
        std::string text;
        std::string handle;
        int minutes;
        Emulation emulation;
        long bits_per_second;
        int node;
    };
    // The LF case also wants the spaces around the handle trimmed. In the control-byte case only
    // ESC and BEL go; the printable rest of the sequence stays in the handle.
    const Case cases[] = {
        {"door32", door32("pixelwitch"), "pixelwitch", 47, Emulation::ansi, 38400, 3},
        {"door32, no alias: the real name", door32(""), "Ann Example", 47, Emulation::ansi, 38400, 3},
        {"door32, LF lines and spaces", "0\n0\n0\nBBS\n1\nA B\n  zed  \n10\n5\n0\n1\n", "zed", 5, Emulation::ascii, 0, 1},
        {"door32, control bytes in the handle", door32("x\x1b]0;owned\a"), "x]0;owned", 47, Emulation::ansi, 38400, 3},
        {"door.sys", door_sys("GR"), "pixelwitch", 31, Emulation::ansi, 19200, 2},
        {"door.sys, no graphics", door_sys("NG"), "pixelwitch", 31, Emulation::ascii, 19200, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto drop = parse_drop_file(c.text);
        EXPECT_EQ(drop.handle, c.handle);
        EXPECT_EQ(drop.minutes_left, c.minutes);
        EXPECT_EQ(drop.emulation, c.emulation);
        EXPECT_EQ(drop.bits_per_second, c.bits_per_second);
        EXPECT_EQ(drop.node, c.node);
    }
}

TEST(DropFile, NamesTheLineOfABrokenFile) {
    struct Case {
        const char* name;
        std::string text;
        const char* message;
    };
    const Case cases[] = {
        {"empty", "", "line 1: empty"},
        {"short door32", "2\r\n5\r\n38400\r\n", "line 4: DOOR32.SYS ends early"},
        {"minutes not a number", door32("a", "lots"), "line 9: expected a number"},
        {"negative minutes", door32("a", "-5"), "line 9: expected a number"},
        {"unknown emulation", door32("a", "5", "9"), "line 10: expected a number from 0 to 4"},
        {"short door.sys", "COM1:\r\n2400\r\n", "line 3: DOOR.SYS ends early"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            parse_drop_file(c.text);
            // Without this a file that parsed would pass unnoticed. It records the failure and
            // lets the remaining cases run.
            ADD_FAILURE() << "no error";
        } catch (const DropFileError& error) {
            // rfind from position 0 can match only at the start, so this is a prefix test, and the
            // message may go on after the expected words.
            EXPECT_EQ(std::string(error.what()).rfind(c.message, 0), 0u) << error.what();
        }
    }
}

TEST(DropFile, RefusesWhatIsNoFile) {
    // This device never reaches an end of file, so the reader has to give up by itself rather than
    // read until the end. The last path below is a directory.
    EXPECT_THROW(read_drop_file("/dev/zero"), DropFileError);
    EXPECT_THROW(read_drop_file("/nonexistent/DOOR32.SYS"), DropFileError);
    EXPECT_THROW(read_drop_file("/"), DropFileError);
}

// Takes ints so that command codes, plain numbers and characters mix in one list. Zero bytes are
// kept, where a string built from a bare literal would stop at the first.
std::string bytes(std::initializer_list<int> list) {
    std::string out;
    for (const int b : list) out += static_cast<char>(b);
    return out;
}

using namespace telnet;

TEST(Telnet, GreetsWithTheServersSide) {
    TelnetCodec codec;
    EXPECT_EQ(codec.greeting(), bytes({iac, will, echo, iac, will, suppress_go_ahead, iac, will, binary, iac, do_,
                                       suppress_go_ahead, iac, do_, binary, iac, do_, window_size, iac, do_,
                                       terminal_type}));
}

TEST(Telnet, AnswersOnlyWhatChanges) {
    struct Case {
        const char* name;
        std::string caller;
        std::string replies;
    };
    const std::string ask_type = bytes({iac, sb, terminal_type, send, iac, se});
    // A reply goes out only when the state moves. A refusal straight after the greeting is silent,
    // but once echo has been agreed, the same refusal is a change and is answered with wont, and a
    // new request with will. Options 5 and 39 are declined in the matching direction: wont for do,
    // dont for will.
    const Case cases[] = {
        {"agreement to what we offered", bytes({iac, do_, echo, iac, do_, binary}), ""},
        {"agreement to what we asked", bytes({iac, will, window_size}), ""},
        {"terminal type agreed: asked for its name", bytes({iac, will, terminal_type}), ask_type},
        {"an option we do not speak", bytes({iac, do_, 5, iac, will, 39}), bytes({iac, wont, 5, iac, dont, 39})},
        {"refusal of what we offered", bytes({iac, dont, echo}), ""},
        {"agreement said twice", bytes({iac, do_, echo, iac, do_, echo}), ""},
        {"off, then on again", bytes({iac, do_, echo, iac, dont, echo, iac, do_, echo}),
         bytes({iac, wont, echo, iac, will, echo})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TelnetCodec codec;
        // The greeting comes first so that the caller's do and will count as answers to offers
        // already made, not as fresh requests.
        codec.greeting();
        EXPECT_EQ(codec.read(c.caller), "");
        EXPECT_EQ(codec.take_replies(), c.replies);
    }
}

TEST(Telnet, TakesTheProtocolOutOfTheCallersBytesInAnyPieces) {
    struct Case {
        const char* name;
        std::string caller;
        std::string keys;
        int columns, rows;
        const char* type;
    };
    // The CR case gives its length because the text holds a NUL. Sizes are two bytes each, high
    // byte first, so 1 and a doubled 255 make 1 * 256 + 255 = 511 columns.
    const Case cases[] = {
        {"plain keys", "ab\x1b[A", "ab\x1b[A", 0, 0, ""},
        {"CR LF and CR NUL are one Enter", std::string("x\r\ny\r\0z\r", 8), "x\ry\rz\r", 0, 0, ""},
        {"a doubled IAC is the byte", bytes({'a', iac, iac, 'b'}), bytes({'a', iac, 'b'}), 0, 0, ""},
        {"window size", bytes({'a', iac, sb, window_size, 0, 80, 0, 25, iac, se, 'b'}), "ab", 80, 25, ""},
        {"window size with a doubled 255", bytes({iac, sb, window_size, 1, iac, iac, 0, 50, iac, se}), "", 511, 50, ""},
        {"terminal type, lower case", bytes({iac, sb, terminal_type, is, 'x', 't', 'e', 'r', 'm', iac, se, 'q'}), "q", 0,
         0, "XTERM"},
        {"commands without options", bytes({'a', iac, nop, iac, ga, 'b'}), "ab", 0, 0, ""},
        {"a subnegotiation broken off by a command", bytes({iac, sb, window_size, 0, iac, nop, 'k'}), "k", 0, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every cut is tried, both ends included, so the codec must carry its state between reads:
        // an IAC may end one piece and its command open the next. A CR that ends the input is
        // still delivered, so it can't be held back until the byte after it is known.
        for (std::size_t split = 0; split <= c.caller.size(); ++split) {
            TelnetCodec codec;
            auto keys = codec.read(c.caller.substr(0, split));
            keys += codec.read(c.caller.substr(split));
            EXPECT_EQ(keys, c.keys) << "split at " << split;
            EXPECT_EQ(codec.columns(), c.columns);
            EXPECT_EQ(codec.rows(), c.rows);
            EXPECT_EQ(codec.terminal_type(), c.type);
        }
    }
}

TEST(Telnet, DropsASubnegotiationTooLongToMeanAnything) {
    TelnetCodec codec;
    // The flood opens with a valid 80 by 25. Columns staying 0 shows that an overlong
    // subnegotiation is dropped whole, not cut to its first bytes, and the key after it still
    // arrives.
    std::string flood = bytes({iac, sb, window_size, 0, 80, 0, 25});
    flood += std::string(100000, 'x');
    flood += bytes({iac, se, 'k'});
    EXPECT_EQ(codec.read(flood), "k");
    EXPECT_EQ(codec.columns(), 0);
}

TEST(Telnet, SaysWhenTheWindowChanged) {
    TelnetCodec codec;
    const auto size = [](int columns) { return bytes({iac, sb, window_size, 0, columns, 0, 25, iac, se}); };
    codec.read(size(80));
    EXPECT_TRUE(codec.take_resized());
    // Taking the flag clears it. A report that repeats the known size doesn't set it again; only a
    // different one does.
    EXPECT_FALSE(codec.take_resized());
    codec.read(size(80));
    EXPECT_FALSE(codec.take_resized());
    codec.read(size(100));
    EXPECT_TRUE(codec.take_resized());
}

TEST(Telnet, WritesIacDoubledAndBareCrPaddedUntilBinary) {
    TelnetCodec codec;
    codec.greeting();
    // Before binary is agreed a CR on its own is followed by NUL, while one that already has its
    // LF is left alone. The 255 is doubled both before and after.
    EXPECT_EQ(codec.write(bytes({'a', iac, '\r', 'b', '\r', '\n'})), bytes({'a', iac, iac, '\r', 0, 'b', '\r', '\n'}));
    // This accepts the greeting's offer of will binary, which covers the bytes we send, so the
    // padding stops from here on.
    codec.read(bytes({iac, do_, binary}));
    EXPECT_EQ(codec.write(bytes({'a', iac, '\r', 'b'})), bytes({'a', iac, iac, '\r', 'b'}));
}

}  // namespace
}  // namespace prism::remote
