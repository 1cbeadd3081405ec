// The input tokenizer, a byte at a time. Its states follow a terminal
// emulator's parser (ground, escape, CSI, control string), with the
// difference that a key, unlike a screen, needs to know where a sequence
// starts even when its end never comes.
#include "console/terminal/input_tokens.hpp"

#include <algorithm>

#include "console/cp437.hpp"

namespace prism::terminal {

namespace {
constexpr unsigned char escape = 0x1b;
constexpr unsigned char bell = 0x07;
constexpr unsigned char cancel = 0x18;      // CAN
constexpr unsigned char substitute = 0x1a;  // SUB
constexpr unsigned char delete_byte = 0x7f;
// 8-bit introducers, the same as ESC and byte - 0x40.
constexpr unsigned char c1_first = 0x80, c1_last = 0x9f;
constexpr unsigned char c1_dcs = 0x90, c1_sos = 0x98, c1_csi = 0x9b, c1_st = 0x9c, c1_osc = 0x9d, c1_pm = 0x9e,
                        c1_apc = 0x9f, c1_ss3 = 0x8f;
constexpr char x10_mouse_final = 'M';
constexpr int x10_mouse_bytes = 3;  // button, column, row
// ESC bytes in front of a key go with it, however many, as the one ESC
// that libtermkey reads as Alt.
constexpr int most_prefix_escapes = 1;

bool is_parameter(unsigned char c) { return c >= 0x30 && c <= 0x3f; }
bool is_final(unsigned char c) { return c >= 0x40 && c <= 0x7e; }
bool is_c0(unsigned char c) { return c < 0x20 || c == delete_byte; }
bool is_leader(unsigned char c) { return c >= 0x3c && c <= 0x3f; }

// How many bytes the UTF-8 character that `lead` starts has; 0 for a byte
// that starts none.
int utf8_length(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead >= 0xc2 && lead <= 0xdf) return 2;
    if (lead >= 0xe0 && lead <= 0xef) return 3;
    if (lead >= 0xf0 && lead <= 0xf4) return 4;
    return 0;
}

bool well_formed(char32_t c, int length) {
    constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    return c >= smallest[length] && c <= 0x10ffff && !(c >= 0xd800 && c <= 0xdfff);
}

Token simple(TokenKind kind, char32_t character, int escapes = 0) {
    Token token;
    token.kind = kind;
    token.character = character;
    token.escapes = escapes;
    return token;
}

void append_escapes(std::string& out, int count) { out.append(static_cast<std::size_t>(count), '\x1b'); }
}  // namespace

std::string bytes_of(const Token& token) {
    std::string out;
    append_escapes(out, token.escapes);
    switch (token.kind) {
    case TokenKind::text: append_utf8(out, token.character); break;
    case TokenKind::control: out += static_cast<char>(token.character); break;
    case TokenKind::escape:
        out += '\x1b';
        append_utf8(out, token.character);
        break;
    case TokenKind::escape_key: out += '\x1b'; break;
    case TokenKind::csi:
        out += "\x1b[";
        if (token.leader) out += token.leader;
        out += token.parameters;
        out += token.intermediates;
        out += static_cast<char>(token.character);
        break;
    case TokenKind::ss3:
        out += "\x1bO";
        out += static_cast<char>(token.character);
        break;
    case TokenKind::mouse: out += "\x1b[M" + token.body; break;
    case TokenKind::osc:
        out += "\x1b]";
        if (token.number >= 0) out += std::to_string(token.number) + ';';
        out += token.body;
        out += "\x1b\\";
        break;
    case TokenKind::dcs:
    case TokenKind::string:
        out += token.kind == TokenKind::dcs ? "\x1bP" : "\x1b_";
        out += token.body;
        out += "\x1b\\";
        break;
    }
    return out;
}

InputTokenizer::InputTokenizer(InputEncoding encoding, Clock::duration key_wait) : encoding_(encoding), key_wait_(key_wait) {}

void InputTokenizer::push(std::string_view bytes, Clock::time_point now, std::vector<Token>& out) {
    if (bytes.empty()) return;
    // What waited too long before these bytes came is settled first: the
    // bytes do not belong to it.
    expire(now, out);
    last_input_ = now;
    for (const char c : bytes) take(static_cast<unsigned char>(c), out);
}

void InputTokenizer::reset() {
    state_ = State::ground;
    token_ = Token{};
    needed_ = length_ = 0;
    code_ = 0;
    alt_ = false;
    escapes_ = 0;
    mouse_bytes_ = 0;
    by_escape_ = string_too_long_ = false;
    string_continuations_ = 0;
}

std::size_t InputTokenizer::held() const {
    if (state_ == State::ground) return 0;
    return 1 + static_cast<std::size_t>(escapes_ + length_) + token_.parameters.size() + token_.intermediates.size() +
           token_.body.size();
}

void InputTokenizer::take(unsigned char byte, std::vector<Token>& out) {
    switch (state_) {
    case State::ground: take_ground(byte, out); return;
    case State::utf8: take_utf8(byte, out); return;
    case State::escape: take_escape(byte, out); return;
    case State::csi:
    case State::csi_skip: take_csi(byte, out); return;
    case State::mouse:
        token_.body += static_cast<char>(byte);
        if (--mouse_bytes_ == 0) {
            out.push_back(std::move(token_));
            reset();
        }
        return;
    case State::ss3:
        if (is_final(byte)) {
            token_.character = byte;
            out.push_back(std::move(token_));
            reset();
            return;
        }
        // Anything else breaks it off, and counts on its own.
        reset();
        if (byte != cancel && byte != substitute) take(byte, out);
        return;
    case State::string:
    case State::string_escape: take_string(byte, out); return;
    }
}

void InputTokenizer::take_ground(unsigned char byte, std::vector<Token>& out) {
    if (byte == escape) {
        start_escape();
        return;
    }
    if (is_c0(byte)) {
        out.push_back(simple(TokenKind::control, byte));
        return;
    }
    if (byte < 0x80) {
        out.push_back(simple(TokenKind::text, byte));
        return;
    }
    if (encoding_ == InputEncoding::cp437) {
        // Every byte is a character: 128-159 are letters there (Ç ü é), not C1.
        out.push_back(simple(TokenKind::text, cp437_to_unicode[byte]));
        return;
    }
    if (byte >= c1_first && byte <= c1_last) {
        take_c1(byte, out);
        return;
    }
    const int length = utf8_length(byte);
    if (length == 0) return;  // no character starts with it: dropped
    state_ = State::utf8;
    length_ = length;
    needed_ = length - 1;
    code_ = byte & (0xff >> (length + 1));
}

void InputTokenizer::take_utf8(unsigned char byte, std::vector<Token>& out) {
    if ((byte & 0xc0) != 0x80) {
        // A broken character is dropped; the byte starts afresh.
        reset();
        take(byte, out);
        return;
    }
    code_ = (code_ << 6) | (byte & 0x3f);
    if (--needed_ > 0) return;
    const char32_t c = code_;
    const int length = length_;
    const bool alt = alt_;
    reset();
    if (!well_formed(c, length)) return;
    if (c >= c1_first && c <= c1_last) {
        // C1 written as UTF-8 means the same as the byte.
        take_c1(static_cast<unsigned char>(c), out);
        return;
    }
    out.push_back(simple(alt ? TokenKind::escape : TokenKind::text, c));
}

void InputTokenizer::take_c1(unsigned char byte, std::vector<Token>& out) {
    switch (byte) {
    case c1_csi: start_csi(0); return;
    case c1_ss3:
        state_ = State::ss3;
        token_ = simple(TokenKind::ss3, 0);
        return;
    case c1_osc: start_string(TokenKind::osc, 0, false); return;
    case c1_dcs: start_string(TokenKind::dcs, 0, false); return;
    case c1_sos:
    case c1_pm:
    case c1_apc: start_string(TokenKind::string, 0, false); return;
    default: (void)out; return;  // ST alone and the other C1 controls mean nothing as input
    }
}

void InputTokenizer::start_escape() {
    reset();
    state_ = State::escape;
    escapes_ = 1;
}

void InputTokenizer::start_csi(int escapes) {
    reset();
    state_ = State::csi;
    token_ = simple(TokenKind::csi, 0, escapes);
}

void InputTokenizer::start_string(TokenKind kind, int escapes, bool introduced_by_escape) {
    reset();
    state_ = State::string;
    token_ = simple(kind, 0, escapes);
    by_escape_ = introduced_by_escape;
    opened_ = last_input_;
}

void InputTokenizer::take_escape(unsigned char byte, std::vector<Token>& out) {
    const int prefix = std::min(escapes_ - 1, most_prefix_escapes);
    switch (byte) {
    case escape:
        escapes_ = std::min(escapes_ + 1, most_prefix_escapes + 1);
        return;
    case '[':
        start_csi(prefix);
        by_escape_ = true;
        return;
    case 'O':
        reset();
        state_ = State::ss3;
        token_ = simple(TokenKind::ss3, 0, prefix);
        by_escape_ = true;
        return;
    case ']': start_string(TokenKind::osc, prefix, true); return;
    case 'P': start_string(TokenKind::dcs, prefix, true); return;
    case 'X':
    case '^':
    case '_': start_string(TokenKind::string, prefix, true); token_.character = byte; return;
    case cancel:
    case substitute: reset(); return;
    default: break;
    }
    if (byte < 0x80 || encoding_ == InputEncoding::cp437) {
        reset();
        const char32_t c = byte < 0x80 ? char32_t{byte} : cp437_to_unicode[byte];
        out.push_back(simple(TokenKind::escape, c, prefix));
        return;
    }
    if (byte <= c1_last) {
        // ESC and a C1 introducer: the ESC is dropped.
        reset();
        take_c1(byte, out);
        return;
    }
    // Alt and a UTF-8 character.
    reset();
    take_ground(byte, out);
    if (state_ == State::utf8) alt_ = true;
}

void InputTokenizer::take_csi(unsigned char byte, std::vector<Token>& out) {
    if (byte == escape) {
        start_escape();  // cancels it, and starts the next
        return;
    }
    if (byte == cancel || byte == substitute) {
        reset();
        return;
    }
    if (byte == delete_byte) return;  // ignored inside a sequence, as terminals do
    if (is_c0(byte) || byte >= 0x80) {
        // Broken off: the sequence is dropped and the byte counts on its own.
        reset();
        take(byte, out);
        return;
    }
    if (is_final(byte)) {
        const bool skipped = state_ == State::csi_skip;
        auto token = std::move(token_);
        reset();
        if (skipped) return;
        token.character = byte;
        if (byte == x10_mouse_final && !token.leader && token.parameters.empty() && token.intermediates.empty()) {
            token.kind = TokenKind::mouse;
            token_ = std::move(token);
            state_ = State::mouse;
            mouse_bytes_ = x10_mouse_bytes;
            return;
        }
        out.push_back(std::move(token));
        return;
    }
    if (state_ == State::csi_skip) return;
    if (token_.parameters.size() + token_.intermediates.size() >= longest_csi) {
        state_ = State::csi_skip;
        token_.parameters.clear();
        token_.intermediates.clear();
        return;
    }
    if (is_parameter(byte)) {
        if (!token_.intermediates.empty()) {
            state_ = State::csi_skip;  // a parameter after an intermediate: malformed
        } else if (is_leader(byte) && token_.parameters.empty() && !token_.leader) {
            token_.leader = static_cast<char>(byte);
        } else {
            token_.parameters += static_cast<char>(byte);
        }
        return;
    }
    token_.intermediates += static_cast<char>(byte);  // 0x20..0x2f
}

void InputTokenizer::take_string(unsigned char byte, std::vector<Token>& out) {
    if (state_ == State::string_escape) {
        if (byte == '\\') {
            end_string(out);
            return;
        }
        // ESC and anything else: the string is cancelled, the ESC starts
        // the next sequence.
        start_escape();
        take_escape(byte, out);
        return;
    }
    if (byte == escape) {
        state_ = State::string_escape;
        return;
    }
    if (byte == cancel || byte == substitute) {
        reset();
        return;
    }
    if (byte == bell && token_.kind == TokenKind::osc) {
        end_string(out);
        return;
    }
    if (encoding_ == InputEncoding::utf8 && byte >= 0x80) {
        if ((byte & 0xc0) == 0x80 && string_continuations_ > 0) {
            --string_continuations_;
        } else if (byte == c1_st) {
            end_string(out);
            return;
        } else {
            string_continuations_ = std::max(utf8_length(byte) - 1, 0);
        }
    }
    if (is_c0(byte)) return;  // other controls inside a string mean nothing
    if (string_too_long_) return;
    if (token_.body.size() >= longest_string) {
        // Longer than any answer: dropped, with what it held, up to its end.
        string_too_long_ = true;
        token_.body.clear();
        token_.body.shrink_to_fit();
        return;
    }
    token_.body += static_cast<char>(byte);
}

void InputTokenizer::end_string(std::vector<Token>& out) {
    auto token = std::move(token_);
    const bool dropped = string_too_long_;
    reset();
    if (dropped) return;
    if (token.kind == TokenKind::osc) {
        // "number;text", or a number alone.
        std::size_t digits = 0;
        while (digits < token.body.size() && digits < 6 && token.body[digits] >= '0' && token.body[digits] <= '9') ++digits;
        if (digits > 0 && (digits == token.body.size() || token.body[digits] == ';')) {
            token.number = std::stoi(token.body.substr(0, digits));
            token.body.erase(0, digits == token.body.size() ? digits : digits + 1);
        }
    }
    out.push_back(std::move(token));
}

void InputTokenizer::expire(Clock::time_point now, std::vector<Token>& out) {
    if (state_ == State::ground) return;
    const bool waited = now - last_input_ >= key_wait_;
    if (state_ == State::string || state_ == State::string_escape) {
        if (by_escape_ && token_.body.empty() && !string_too_long_ && state_ == State::string && waited) {
            // ESC and a letter with nothing after it: Alt and the letter.
            const char32_t letter = token_.kind == TokenKind::osc   ? ']'
                                    : token_.kind == TokenKind::dcs ? 'P'
                                                                    : token_.character;
            const int prefix = token_.escapes;
            reset();
            out.push_back(simple(TokenKind::escape, letter, prefix));
            return;
        }
        if (now - opened_ >= longest_open_string) reset();  // open too long: given up, with what it held
        return;
    }
    if (!waited) return;
    switch (state_) {
    case State::escape: {
        const int prefix = std::min(escapes_ - 1, most_prefix_escapes);
        reset();
        out.push_back(simple(TokenKind::escape_key, 0, prefix));  // one Esc, however many ESC bytes
        return;
    }
    case State::csi:
        if (by_escape_ && !token_.leader && token_.parameters.empty() && token_.intermediates.empty()) {
            const int prefix = token_.escapes;
            reset();
            out.push_back(simple(TokenKind::escape, '[', prefix));  // ESC [ alone: Alt-[
            return;
        }
        break;
    case State::ss3:
        if (by_escape_) {
            const int prefix = token_.escapes;
            reset();
            out.push_back(simple(TokenKind::escape, 'O', prefix));  // ESC O alone: Alt-O
            return;
        }
        break;
    default: break;
    }
    reset();  // a sequence cut off is no key
}

std::optional<Clock::time_point> InputTokenizer::deadline() const {
    if (state_ == State::ground) return std::nullopt;
    const auto keys_settled = last_input_ + key_wait_;
    if (state_ == State::string || state_ == State::string_escape) {
        const auto given_up = opened_ + longest_open_string;
        if (by_escape_ && token_.body.empty() && !string_too_long_ && state_ == State::string)
            return std::min(keys_settled, given_up);
        return given_up;
    }
    return keys_settled;
}

}  // namespace prism::terminal
