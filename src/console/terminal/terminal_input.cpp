// The key reader: tokens sorted into answers and keys. libtermkey is used in
// its abstract form and only ever given one whole key token at a time, so
// its own waiting and buffering never come into play.
#include "console/terminal/terminal_input.hpp"

#include <charconv>

#include "console/console.hpp"
#include "console/keys.hpp"

namespace prism::terminal {

namespace {
// The finals of the CSI sequences that are keys.
constexpr std::string_view key_finals = "ABCDEFHPQRSZ~u";
constexpr std::size_t most_parameters = 4;
constexpr std::size_t most_digits = 7;
// A colour is written back to the terminal at the end, so only a modest run
// of printable characters is taken as one.
constexpr std::size_t longest_colour = 64;

bool plausible_colour(std::string_view colour) {
    if (colour.empty() || colour == "?" || colour.size() > longest_colour) return false;
    for (char c : colour)
        if (c < ' ' || c > '~') return false;
    return true;
}

// "a;b;c" as numbers; nothing when a part is not a plain number.
std::optional<std::vector<int>> numbers_of(std::string_view text) {
    std::vector<int> numbers;
    for (;;) {
        const auto end = text.find(';');
        const auto part = text.substr(0, end);
        int value = 0;
        const auto [rest, error] = std::from_chars(part.data(), part.data() + part.size(), value);
        if (part.empty() || error != std::errc{} || rest != part.data() + part.size()) return std::nullopt;
        numbers.push_back(value);
        if (end == std::string_view::npos) return numbers;
        text.remove_prefix(end + 1);
    }
}

void take_palette_answer(std::string_view body, TerminalAnswers& answers) {
    // "<entry>;<colour>"
    const auto separator = body.find(';');
    if (separator == std::string_view::npos) return;
    const auto entry = numbers_of(body.substr(0, separator));
    const auto colour = body.substr(separator + 1);
    if (!entry || entry->size() != 1 || (*entry)[0] < 0 || (*entry)[0] >= palette_entries || !plausible_colour(colour)) return;
    answers.palette[static_cast<std::size_t>((*entry)[0])] = std::string(colour);
}
}  // namespace

bool take_answer(const Token& token, TerminalAnswers& answers) {
    if (token.kind == TokenKind::osc) {
        if (token.number == 4) take_palette_answer(token.body, answers);
        return true;  // no OSC is a key
    }
    if (token.kind != TokenKind::csi || !token.intermediates.empty()) return false;
    if (token.leader == '?' && token.character == 'c') {
        answers.attributes = true;
        return true;
    }
    if (token.leader) return false;
    if (token.character == 'n' && token.parameters == "0") {
        ++answers.status_reports;
        return true;
    }
    if (token.character == 'R') {
        const auto numbers = numbers_of(token.parameters);
        if (numbers && numbers->size() == 2 && (*numbers)[0] >= 2 && (*numbers)[1] >= 1) {
            answers.position = CursorPosition{(*numbers)[0], (*numbers)[1]};
            return true;
        }
    }
    return false;
}

bool readable_key(const Token& token) {
    switch (token.kind) {
    case TokenKind::text:
    case TokenKind::control:
    case TokenKind::escape:
    case TokenKind::escape_key:
    case TokenKind::ss3: return true;
    case TokenKind::csi: break;
    default: return false;
    }
    // Up to four numbers separated by semicolons, no private marker, no
    // intermediate byte, and a final that is a key's. The "~" and "u" forms
    // need their first number.
    if (token.leader || !token.intermediates.empty() || key_finals.find(static_cast<char>(token.character)) == std::string_view::npos)
        return false;
    std::size_t count = 1, digits = 0;
    for (const char c : token.parameters) {
        if (c == ';') {
            digits = 0;
            if (++count > most_parameters) return false;
        } else if (c < '0' || c > '9' || ++digits > most_digits) {
            return false;
        }
    }
    return !((token.character == '~' || token.character == 'u') && (token.parameters.empty() || token.parameters.front() == ';'));
}

KeyReader::KeyReader(const std::string& terminal_name, InputEncoding encoding)
    : termkey_(termkey_new_abstract(terminal_name.empty() ? "xterm" : terminal_name.c_str(),
                                    // libtermkey always reads UTF-8: the tokenizer has decoded CP437 already.
                                    TERMKEY_FLAG_NOTERMIOS | TERMKEY_FLAG_CONVERTKP | TERMKEY_FLAG_UTF8)),
      tokenizer_(encoding, std::chrono::milliseconds(termkey_ ? termkey_get_waittime(termkey_) : 50)) {
    if (!termkey_) throw ConsoleFailure("Cannot set up the keyboard decoder (libtermkey)");
}

KeyReader::~KeyReader() { termkey_destroy(termkey_); }

void KeyReader::push(std::string_view bytes, Clock::time_point now) {
    tokenizer_.push(bytes, now, tokens_);
    take(tokens_);
}

void KeyReader::take(std::vector<Token>& tokens) {
    for (const auto& token : tokens) {
        if (take_answer(token, answers_) || !readable_key(token)) continue;
        if (token.kind == TokenKind::escape_key) {
            add_key(std::string(key::escape));
            continue;
        }
        if (token.kind == TokenKind::escape && token.character >= ' ' && token.character != 0x7f) {
            // Alt and a character: named here, since ESC and "[" or "O" alone
            // would leave libtermkey waiting for a sequence.
            TermKeyKey key{};
            key.type = TERMKEY_TYPE_UNICODE;
            key.code.codepoint = static_cast<long>(token.character);
            key.modifiers = TERMKEY_KEYMOD_ALT;
            add_key(dos_key_of(key));
            continue;
        }
        const auto bytes = bytes_of(token);
        termkey_push_bytes(termkey_, bytes.data(), bytes.size());
        TermKeyKey key{};
        for (auto result = termkey_getkey_force(termkey_, &key); result == TERMKEY_RES_KEY; result = termkey_getkey_force(termkey_, &key))
            add_key(dos_key_of(key));
    }
    tokens.clear();
}

std::string KeyReader::next_key(Clock::time_point now) {
    tokenizer_.expire(now, tokens_);
    take(tokens_);
    if (keys_.empty()) return {};
    auto key = std::move(keys_.front());
    keys_.pop_front();
    return key;
}

std::optional<Clock::time_point> KeyReader::partial_deadline() const { return tokenizer_.deadline(); }

}  // namespace prism::terminal
