// libFuzzer target for the input tokenizer and the answers read from its
// tokens: any bytes from the terminal. Read whole or in pieces (the first
// byte picks their size and the encoding) at one moment, it must give the
// same tokens and answers; what it holds must stay within its bounds; a
// palette colour it takes must be plain text, since it is written back to
// the terminal at the end; once everything has waited out, nothing is held.
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "console/terminal/input_tokens.hpp"
#include "console/terminal/terminal_input.hpp"

namespace {

using namespace std::chrono_literals;
using prism::Clock;
using namespace prism::terminal;

constexpr std::size_t most_held = InputTokenizer::longest_string + InputTokenizer::longest_csi + 16;

TerminalAnswers answers_of(const std::vector<Token>& tokens) {
    TerminalAnswers answers;
    for (const auto& token : tokens) take_answer(token, answers);
    return answers;
}

bool same(const TerminalAnswers& a, const TerminalAnswers& b) {
    return a.status_reports == b.status_reports && a.attributes == b.attributes && a.position == b.position &&
           a.palette == b.palette;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t piece = 1 + (data[0] & 31);
    const auto encoding = (data[0] & 32) ? InputEncoding::cp437 : InputEncoding::utf8;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    const auto now = Clock::time_point{} + 1h;

    InputTokenizer whole(encoding, 50ms), pieces(encoding, 50ms);
    std::vector<Token> whole_tokens, piece_tokens;
    whole.push(bytes, now, whole_tokens);
    for (std::size_t at = 0; at < bytes.size(); at += piece) {
        pieces.push(bytes.substr(at, piece), now, piece_tokens);
        if (pieces.held() > most_held) std::abort();
    }
    if (whole_tokens != piece_tokens || whole.held() != pieces.held()) std::abort();

    const auto answers = answers_of(whole_tokens);
    if (!same(answers, answers_of(piece_tokens))) std::abort();
    for (const auto& colour : answers.palette)
        if (colour)
            for (const char c : *colour)
                if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f) std::abort();

    whole.expire(now + 50ms, whole_tokens);
    whole.expire(now + 2s, whole_tokens);
    if (whole.deadline() || whole.held() != 0) std::abort();
    return 0;
}
