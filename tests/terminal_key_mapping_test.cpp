// Keys from the terminal: the bytes terminals send, through libtermkey and
// the key table, must come out as the DOS codes the magazine compares.
#include <gtest/gtest.h>

#include "console/keys.hpp"
#include "console/terminal/key_mapping.hpp"
#include "console/terminal/terminal_input.hpp"
#include "escaped_bytes.hpp"

namespace prism {
namespace {

using namespace std::chrono_literals;
using namespace std::string_view_literals;
using terminal::InputEncoding;
using terminal::KeyReader;

// All the keys a run of bytes gives, waiting out any partial sequence.
std::vector<std::string> keys_of(KeyReader& reader, std::string_view bytes) {
    const auto start = Clock::time_point{} + 1h;
    reader.push(bytes, start);
    std::vector<std::string> keys;
    for (auto key = reader.next_key(start + 1s); !key.empty(); key = reader.next_key(start + 1s)) keys.push_back(key);
    return keys;
}

TEST(TerminalKeys, TerminalSequencesBecomeDosKeys) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        // plain keys
        {"\r", key::enter}, {"\x1b", key::escape}, {"\t", "\t"}, {" ", key::space},
        {"\x7f", key::backspace}, {"\b", key::backspace},  // both Backspace conventions
        {"a", "a"}, {"Z", "Z"}, {"7", "7"}, {"?", "?"},
        // UTF-8 characters as their CP437 bytes; others are dropped
        {"\xc3\xa9", "\x82"}, {"\xe2\x96\x91", "\xb0"}, {"\xc3\x84", "\x8e"}, {"\xe2\x82\xac", ""}, {"\xe2\x98\xba", ""},
        // Ctrl-letters
        {"\x01", "\x01"}, {"\x02", "\x02"}, {"\x1a", "\x1a"},
        // cursor keys in normal and application mode
        {"\x1b[A", key::up}, {"\x1b[B", key::down}, {"\x1b[D", key::left}, {"\x1b[C", key::right},
        {"\x1bOA", key::up}, {"\x1bOB", key::down}, {"\x1bOD", key::left}, {"\x1bOC", key::right},
        {"\x1b[1;5C", key::ctrl_right},
        {"\x1b[1;2D", key::ctrl_left},
        // the editing block, in the xterm and the VT220 styles
        {"\x1b[H", key::home}, {"\x1bOH", key::home}, {"\x1b[1~", key::home},
        {"\x1b[F", key::end}, {"\x1bOF", key::end}, {"\x1b[4~", key::end},
        {"\x1b[5~", key::page_up}, {"\x1b[6~", key::page_down}, {"\x1b[2~", "\0R"sv}, {"\x1b[3~", "\0S"sv},
        // function keys
        {"\x1bOP", key::f1}, {"\x1bOQ", key::f2}, {"\x1bOR", key::f3}, {"\x1bOS", "\0>"sv}, {"\x1b[11~", key::f1},
        {"\x1b[15~", "\0?"sv}, {"\x1b[17~", "\0@"sv}, {"\x1b[18~", "\0A"sv}, {"\x1b[19~", "\0B"sv},
        {"\x1b[20~", "\0C"sv}, {"\x1b[21~", "\0D"sv}, {"\x1b[23~", "\0\x85"sv}, {"\x1b[24~", "\0\x86"sv},
        // Alt-letters by their key's scan code, Alt-digits 120..129
        {"\x1b" "b", key::alt_b}, {"\x1b" "B", key::alt_b}, {"\x1bv", key::alt_v}, {"\x1b" "d", key::alt_d},
        {"\x1bq", "\0\x10"sv}, {"\x1bp", "\0\x19"sv}, {"\x1b" "a", "\0\x1e"sv}, {"\x1bl", "\0&"sv},
        {"\x1bz", "\0,"sv}, {"\x1bm", "\0" "2"sv},
        {"\x1b" "1", "\0x"sv}, {"\x1b" "9", "\0\x80"sv}, {"\x1b" "0", "\0\x81"sv},
        {"\x1b[Z", "\0\x0f"sv},  // Shift-Tab
        {"\x1bOM", key::enter},  // keypad Enter
        // terminal replies and mouse reports are no keys
        {"\x1b]4;1;rgb:aaaa/0000/0000\x1b\\", ""}, {"\x1b]4;1;rgb:aaaa/0000/0000\a", ""}, {"\x1b[?62;22c", ""},
        {"\x1b[M !!", ""},
        {"\x1b]4;1;rgb:aaaa/0000/0000\x1b\\\x1b]4;2;rgb:0000/aaaa/0000\a", ""},
    };
    KeyReader reader("xterm", InputEncoding::utf8);
    for (const auto& [bytes, expected] : cases) {
        const auto keys = keys_of(reader, bytes);
        const std::vector<std::string> wanted = expected.empty() ? std::vector<std::string>{} : std::vector{std::string(expected)};
        EXPECT_EQ(keys, wanted) << testing::escaped(bytes) << " gave " << (keys.empty() ? "nothing" : testing::escaped(keys.front()));
    }
}

TEST(TerminalKeys, CodePage437TerminalTypesItsOwnBytes) {
    KeyReader reader("xterm", InputEncoding::cp437);
    EXPECT_EQ(keys_of(reader, "\x82\xb0x"), (std::vector<std::string>{"\x82", "\xb0", "x"}));
}

// Split across two reads, a sequence is still one key.
TEST(TerminalKeys, PartialSequenceWaitsForTheRest) {
    KeyReader reader("xterm", InputEncoding::utf8);
    const auto start = Clock::time_point{} + 1h;
    reader.push("\x1bO", start);
    EXPECT_EQ(reader.next_key(start + 5ms), "");
    ASSERT_TRUE(reader.partial_deadline());
    reader.push("C", start + 10ms);
    EXPECT_EQ(reader.next_key(start + 10ms), key::right);
    EXPECT_EQ(reader.next_key(start + 1s), "");
    EXPECT_FALSE(reader.partial_deadline());
}

// ESC alone is the Esc key once libtermkey's wait (50 ms) is over.
TEST(TerminalKeys, LoneEscapeIsKnownAfterTheWait) {
    KeyReader reader("xterm", InputEncoding::utf8);
    const auto start = Clock::time_point{} + 1h;
    reader.push("\x1b", start);
    EXPECT_EQ(reader.next_key(start + 40ms), "");
    EXPECT_EQ(reader.partial_deadline(), start + 50ms);
    EXPECT_EQ(reader.next_key(start + 50ms), key::escape);
}

TEST(TerminalKeys, TypedAndPastedTextArrivesWholeAndInOrder) {
    KeyReader reader("xterm", InputEncoding::utf8);
    std::string pasted;
    for (int i = 0; i < 1500; ++i) pasted += static_cast<char>('a' + i % 26);
    const auto keys = keys_of(reader, pasted + "\r");
    ASSERT_EQ(keys.size(), pasted.size() + 1);
    std::string joined;
    for (const auto& k : keys) joined += k;
    EXPECT_EQ(joined, pasted + "\r");
}

TEST(TerminalKeys, KeysWithoutDosCodesGiveNothing) {
    const auto make = [](TermKeyType type, int code, int modifiers) {
        TermKeyKey key{};
        key.type = type;
        if (type == TERMKEY_TYPE_FUNCTION)
            key.code.number = code;
        else if (type == TERMKEY_TYPE_KEYSYM)
            key.code.sym = static_cast<TermKeySym>(code);
        else
            key.code.codepoint = code;
        key.modifiers = modifiers;
        return key;
    };
    const TermKeyKey cases[] = {
        make(TERMKEY_TYPE_FUNCTION, 13, 0),
        make(TERMKEY_TYPE_UNICODE, 'x', TERMKEY_KEYMOD_ALT | TERMKEY_KEYMOD_CTRL),
        make(TERMKEY_TYPE_UNICODE, '/', TERMKEY_KEYMOD_ALT),
        make(TERMKEY_TYPE_UNICODE, '1', TERMKEY_KEYMOD_CTRL),
        make(TERMKEY_TYPE_KEYSYM, TERMKEY_SYM_HELP, 0),
        make(TERMKEY_TYPE_MOUSE, 0, 0),
        make(TERMKEY_TYPE_UNKNOWN_CSI, 0, 0),
    };
    for (const auto& key : cases) EXPECT_EQ(terminal::dos_key_of(key), "") << key.type << " " << key.code.number;
}

}  // namespace
}  // namespace prism
