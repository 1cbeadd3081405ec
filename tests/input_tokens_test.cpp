// The input tokenizer against the terminal's own rules: every key and answer
// read the same whole, split at every byte and a byte at a time; the cancel
// rules; the bounds on what it holds; the waits that settle a lone ESC.
#include <gtest/gtest.h>

#include "console/terminal/input_tokens.hpp"
#include "escaped_bytes.hpp"

namespace prism {
namespace {

using namespace std::chrono_literals;
using namespace std::string_view_literals;
using terminal::InputEncoding;
using terminal::InputTokenizer;
using terminal::Token;
using terminal::TokenKind;

constexpr auto key_wait = 50ms;
const auto start = Clock::time_point{} + 1h;

// A token as a short text: "text a", "csi ?62c", "osc 4 1;rgb:...".
std::string describe(const Token& token) {
    std::string out = std::string(token.escapes, '+');
    std::string character;
    if (token.character < 0x20 || token.character == 0x7f)
        character = "^" + std::to_string(static_cast<int>(token.character));
    else if (token.character < 0x80)
        character = std::string(1, static_cast<char>(token.character));
    else
        character = "U+" + std::to_string(static_cast<int>(token.character));
    switch (token.kind) {
    case TokenKind::text: return out + "text " + character;
    case TokenKind::control: return out + "control " + character;
    case TokenKind::escape: return out + "alt " + character;
    case TokenKind::escape_key: return out + "esc";
    case TokenKind::csi:
        return out + "csi " + (token.leader ? std::string(1, token.leader) : "") + token.parameters + token.intermediates + character;
    case TokenKind::ss3: return out + "ss3 " + character;
    case TokenKind::mouse: return out + "mouse";
    case TokenKind::osc: return out + "osc " + std::to_string(token.number) + " " + token.body;
    case TokenKind::dcs: return out + "dcs " + token.body;
    case TokenKind::string: return out + "string " + token.body;
    }
    return "?";
}

std::vector<std::string> described(const std::vector<Token>& tokens) {
    std::vector<std::string> out;
    for (const auto& token : tokens) out.push_back(describe(token));
    return out;
}

// The tokens of `pieces` read one after the other at the same moment, and
// then whatever the wait settles.
std::vector<std::string> tokens_of(const std::vector<std::string_view>& pieces, InputEncoding encoding = InputEncoding::utf8) {
    InputTokenizer tokenizer(encoding, key_wait);
    std::vector<Token> tokens;
    for (const auto piece : pieces) tokenizer.push(piece, start, tokens);
    tokenizer.expire(start + key_wait, tokens);
    return described(tokens);
}

struct Case {
    std::string_view bytes;
    std::vector<std::string> tokens;
};

// Each case whole, split in two at every byte, and a byte at a time.
void check_every_split(const Case& c, InputEncoding encoding = InputEncoding::utf8) {
    EXPECT_EQ(tokens_of({c.bytes}, encoding), c.tokens) << testing::escaped(c.bytes);
    for (std::size_t cut = 1; cut < c.bytes.size(); ++cut)
        EXPECT_EQ(tokens_of({c.bytes.substr(0, cut), c.bytes.substr(cut)}, encoding), c.tokens)
            << testing::escaped(c.bytes) << " cut at " << cut;
    std::vector<std::string_view> bytes;
    for (std::size_t at = 0; at < c.bytes.size(); ++at) bytes.push_back(c.bytes.substr(at, 1));
    EXPECT_EQ(tokens_of(bytes, encoding), c.tokens) << testing::escaped(c.bytes) << " a byte at a time";
}

TEST(InputTokens, KeysAndAnswersReadTheSameInAnyPieces) {
    const Case cases[] = {
        // typed text and controls
        {"a", {"text a"}}, {"\r", {"control ^13"}}, {"\x7f", {"control ^127"}}, {"\xc3\xa9", {"text U+233"}},
        {"\xe2\x96\x91x", {"text U+9617", "text x"}}, {"\xf0\x9f\x98\x80", {"text U+128512"}},
        // keys
        {"\x1b[A", {"csi A"}}, {"\x1b[1;5C", {"csi 1;5C"}}, {"\x1b[15~", {"csi 15~"}}, {"\x1bOP", {"ss3 P"}},
        {"\x1b[Z", {"csi Z"}}, {"\x1b" "b", {"alt b"}}, {"\x1b\r", {"alt ^13"}}, {"\x1b\xc3\xa9", {"alt U+233"}},
        {"\x1b\x1b[A", {"+csi A"}}, {"\x1b\x1b\x1b[B", {"+csi B"}}, {"\x1b", {"esc"}}, {"\x1b\x1b", {"+esc"}},
        {"\x1b[M !!x", {"mouse", "text x"}},
        // the terminal's answers
        {"\x1b[0n", {"csi 0n"}}, {"\x1b[?62;22c", {"csi ?62;22c"}}, {"\x1b[12;40R", {"csi 12;40R"}},
        {"\x1b]4;1;rgb:cdcd/0000/0000\x1b\\", {"osc 4 1;rgb:cdcd/0000/0000"}},
        {"\x1b]4;1;rgb:cdcd/0000/0000\a", {"osc 4 1;rgb:cdcd/0000/0000"}},
        {"\x1b]11;rgb:0/0/0\x1b\\x", {"osc 11 rgb:0/0/0", "text x"}}, {"\x1b]l title\x1b\\", {"osc -1 l title"}},
        {"\x1bP1$r0m\x1b\\", {"dcs 1$r0m"}}, {"\x1b_app\x1b\\\x1b^pm\x1b\\", {"string app", "string pm"}},
        {"\x1b]4;2;\xc4\x9c\x1b\\", {"osc 4 2;\xc4\x9c"}},  // 0x9c inside a character is no ST
        // the same answers in their 8-bit forms, as bytes and as UTF-8
        {"\x9b" "0n", {"csi 0n"}}, {"\x9b?62c", {"csi ?62c"}}, {"\x9d" "4;1;rgb:1/2/3\x9c", {"osc 4 1;rgb:1/2/3"}},
        {"\x90" "1$r\x9c", {"dcs 1$r"}}, {"\x8fP", {"ss3 P"}}, {"\xc2\x9b" "A", {"csi A"}}, {"\x9f" "x\x9cy", {"string x", "text y"}},
        // CAN and SUB cancel a sequence; ESC cancels it and starts the next
        {"\x1b[1\x18" "a", {"text a"}}, {"\x1b[1\x1a" "a", {"text a"}}, {"\x1b\x18" "a", {"text a"}},
        {"\x1b]4;1;rgb\x18" "a", {"text a"}}, {"\x1bPdata\x1a" "a", {"text a"}}, {"\x1b[5\x1b[A", {"csi A"}},
        {"\x1b]4;1\x1b[A", {"csi A"}}, {"\x1bPq\x1b" "b", {"alt b"}}, {"\x1bO\r", {"control ^13"}},
        // outside a sequence CAN and SUB are Ctrl-X and Ctrl-Z
        {"\x18\x1a", {"control ^24", "control ^26"}},
        // broken off by a control byte, which still counts
        {"\x1b[1\r", {"control ^13"}},
        // malformed: dropped
        {"\x1b[1 2A", {}}, {"\xc3(", {"text ("}}, {"\xff\xfe", {}}, {"\xe0\x80\x80", {}}, {"\xed\xa0\x80", {}}, {"\x1b[1;", {}},
        {"\x9c\x85", {}},
    };
    for (const auto& c : cases) check_every_split(c);
}

TEST(InputTokens, CodePage437TerminalsSendLettersWhereC1Would) {
    check_every_split({"\x82\x9b\x1b[A", {"text U+233", "text U+162", "csi A"}}, InputEncoding::cp437);
    check_every_split({"\x1b\x82", {"alt U+233"}}, InputEncoding::cp437);
}

// ESC with nothing after it in the wait, or with the first byte of a
// sequence only: the Esc key, or Alt and that byte. A sequence cut off after
// more is no key.
TEST(InputTokens, WhatTheWaitSettles) {
    const Case cases[] = {
        {"\x1b", {"esc"}},       {"\x1b[", {"alt ["}},   {"\x1bO", {"alt O"}}, {"\x1b]", {"alt ]"}},
        {"\x1bP", {"alt P"}},    {"\x1b_", {"alt _"}},   {"\x1b[1", {}},      {"\x9b", {}},
        {"\x1b\x1bO", {"+alt O"}}, {"\xe2\x96", {}},
    };
    for (const auto& c : cases) {
        InputTokenizer tokenizer(InputEncoding::utf8, key_wait);
        std::vector<Token> tokens;
        tokenizer.push(c.bytes, start, tokens);
        ASSERT_TRUE(tokens.empty()) << testing::escaped(c.bytes);
        ASSERT_EQ(tokenizer.deadline(), start + key_wait) << testing::escaped(c.bytes);
        tokenizer.expire(start + key_wait - 1ms, tokens);
        EXPECT_TRUE(tokens.empty()) << testing::escaped(c.bytes);
        tokenizer.expire(start + key_wait, tokens);
        EXPECT_EQ(described(tokens), c.tokens) << testing::escaped(c.bytes);
        EXPECT_FALSE(tokenizer.deadline());
    }
    // The rest of a sequence within the wait joins it, however late the
    // bytes before it were.
    InputTokenizer tokenizer(InputEncoding::utf8, key_wait);
    std::vector<Token> tokens;
    tokenizer.push("\x1b", start, tokens);
    tokenizer.push("[", start + 40ms, tokens);
    tokenizer.push("B", start + 80ms, tokens);
    EXPECT_EQ(described(tokens), std::vector<std::string>{"csi B"});
}

// An answer split over reads far apart is still one answer, up to the time
// a control string may stay open; after that it is given up with what it
// held, and what follows counts again.
TEST(InputTokens, ControlStringsHaveTheirOwnTimeLimit) {
    InputTokenizer tokenizer(InputEncoding::utf8, key_wait);
    std::vector<Token> tokens;
    tokenizer.push("\x1b]4;1;rgb:cd", start, tokens);
    tokenizer.push("cd/0000/0000\x1b", start + 300ms, tokens);
    tokenizer.push("\\", start + 600ms, tokens);
    EXPECT_EQ(described(tokens), std::vector<std::string>{"osc 4 1;rgb:cdcd/0000/0000"});

    tokens.clear();
    tokenizer.push("\x1bP1$r", start + 2s, tokens);
    EXPECT_EQ(tokenizer.deadline(), start + 2s + InputTokenizer::longest_open_string);
    tokenizer.push("abc", start + 2s + InputTokenizer::longest_open_string / 2, tokens);
    tokenizer.push("x", start + 2s + InputTokenizer::longest_open_string, tokens);
    EXPECT_EQ(described(tokens), std::vector<std::string>{"text x"});
}

// Endless input inside a sequence holds a bounded amount, and the sequence
// is dropped whole: nothing of it becomes a key, and what follows its end is.
TEST(InputTokens, WhatIsHeldIsBounded) {
    const std::string filler(10 * 1024 * 1024, 'a');
    const std::string digits(1024 * 1024, '7');
    const struct {
        std::string_view opening, middle, closing;
    } cases[] = {
        {"\x1bP", filler, "\x1b\\"}, {"\x1b]", filler, "\a"}, {"\x1b_", filler, "\x9c"},
        {"\x9d", filler, "\x1b\\"}, {"\x1b[", digits, "A"},
    };
    for (const auto& c : cases) {
        InputTokenizer tokenizer(InputEncoding::utf8, key_wait);
        std::vector<Token> tokens;
        tokenizer.push(c.opening, start, tokens);
        std::size_t most_held = 0;
        for (std::size_t at = 0; at < c.middle.size(); at += 4096) {
            tokenizer.push(c.middle.substr(at, 4096), start, tokens);
            most_held = std::max(most_held, tokenizer.held());
        }
        EXPECT_LE(most_held, InputTokenizer::longest_string + 16) << testing::escaped(c.opening);
        tokenizer.push(c.closing, start, tokens);
        tokenizer.push("k", start, tokens);
        ASSERT_EQ(tokens.size(), 1u) << testing::escaped(c.opening);
        EXPECT_EQ(describe(tokens[0]), "text k");
        EXPECT_EQ(tokenizer.held(), 0u);
    }
}

TEST(InputTokens, TokensWriteBackAsTheirBytes) {
    const std::string_view cases[] = {"a", "\xc3\xa9", "\r", "\x1b[1;5C", "\x1b\x1b[A", "\x1bOP", "\x1b" "b",
                                      "\x1b]4;1;rgb:1/2/3\x1b\\", "\x1b[?62c"};
    for (const auto bytes : cases) {
        InputTokenizer tokenizer(InputEncoding::utf8, key_wait);
        std::vector<Token> tokens;
        tokenizer.push(bytes, start, tokens);
        ASSERT_EQ(tokens.size(), 1u) << testing::escaped(bytes);
        EXPECT_EQ(terminal::bytes_of(tokens[0]), bytes);
    }
}

}  // namespace
}  // namespace prism
