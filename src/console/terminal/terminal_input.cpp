// libtermkey, used in its abstract form: we read the terminal ourselves (in
// the platform's poll loop) and push the bytes in.
#include "console/terminal/terminal_input.hpp"

#include "console/console.hpp"
#include "console/cp437.hpp"

namespace prism::terminal {

namespace {
constexpr std::string_view osc_start = "\x1b]";
constexpr char bell = '\a';
constexpr std::string_view string_terminator = "\x1b\\";

constexpr char escape = '\x1b';
constexpr unsigned char eight_bit_csi = 0x9b;
constexpr unsigned char eight_bit_ss3 = 0x8f;
// A lone Esc, written so that nothing arriving later can join it.
constexpr std::string_view escape_key = "\x1b[27u";
// The finals of the CSI sequences that are keys.
constexpr std::string_view key_finals = "ABCDEFHPQRSZ~u";
constexpr char x10_mouse_final = 'M';
constexpr std::size_t x10_mouse_bytes = 3;  // button, column, row
constexpr std::size_t most_parameters = 4;
constexpr std::size_t most_digits = 7;
// An unfinished sequence longer than this is dropped at once, and what
// is left of it when it goes on arriving.
constexpr std::size_t longest_pending_sequence = 64;

bool is_parameter(unsigned char c) { return c >= 0x30 && c <= 0x3f; }
bool is_intermediate(unsigned char c) { return c >= 0x20 && c <= 0x2f; }
bool is_final(unsigned char c) { return c >= 0x40 && c <= 0x7e; }
bool is_continuation(unsigned char c) { return c >= 0x80 && c <= 0xbf; }

// How many bytes the UTF-8 character that `lead` starts has; 0 for a byte
// that starts none.
std::size_t utf8_length(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead >= 0xc2 && lead <= 0xdf) return 2;
    if (lead >= 0xe0 && lead <= 0xef) return 3;
    if (lead >= 0xf0 && lead <= 0xf4) return 4;
    return 0;
}

// The sequences libtermkey reads correctly: up to four numbers separated
// by semicolons, no private marker, no intermediate byte, and a final that
// is a key's. Its "~" and "u" forms need their first number.
bool readable_csi(std::string_view parameters, std::string_view intermediates, char final) {
    if (!intermediates.empty() || key_finals.find(final) == std::string_view::npos) return false;
    std::size_t count = 1, digits = 0;
    for (const char c : parameters) {
        if (c == ';') {
            digits = 0;
            if (++count > most_parameters) return false;
        } else if (c < '0' || c > '9' || ++digits > most_digits) {
            return false;
        }
    }
    return !((final == '~' || final == 'u') && (parameters.empty() || parameters.front() == ';'));
}
}  // namespace

std::string without_replies(std::string_view bytes) {
    std::string out;
    for (;;) {
        const auto start = bytes.find(osc_start);
        if (start == std::string_view::npos) break;
        const auto bell_at = bytes.find(bell, start);
        const auto terminator_at = bytes.find(string_terminator, start);
        if (bell_at == std::string_view::npos && terminator_at == std::string_view::npos) break;
        if (terminator_at < bell_at) {
            // Ended by ST: libtermkey reads it as one (ignored) key.
            const auto end = terminator_at + string_terminator.size();
            out += bytes.substr(0, end);
            bytes.remove_prefix(end);
        } else {
            out += bytes.substr(0, start);
            bytes.remove_prefix(bell_at + 1);
        }
    }
    out += bytes;
    return out;
}

std::size_t InputFilter::take(std::string_view bytes, bool waited_out, std::string& out) {
    std::size_t at = 0;
    while (at < bytes.size()) {
        if (discarding_) {
            // The rest of a sequence that grew too long.
            const auto c = static_cast<unsigned char>(bytes[at]);
            if (is_parameter(c) || is_intermediate(c)) {
                ++at;
                continue;
            }
            discarding_ = false;
            if (is_final(c)) ++at;
            continue;
        }
        const auto next = take_one(bytes, at, waited_out, out);
        if (next == hold) return at;
        at = next;
    }
    return at;
}

std::size_t InputFilter::take_one(std::string_view bytes, std::size_t start, bool waited_out, std::string& out) {
    // Esc bytes in front of a key go with it (libtermkey reads them as Alt):
    // none may be left over to meet a "[" that comes later.
    auto at = start;
    while (at < bytes.size() && bytes[at] == escape) ++at;
    const auto escapes = at - start;
    if (at == bytes.size()) {
        // Esc as the last byte may be the start of a sequence.
        if (!waited_out) return hold;
        out.append(escapes - 1, escape);
        out += escape_key;
        return at;
    }
    if (escapes > 0 && bytes[at] == '[') return take_csi(bytes, start, at + 1, waited_out, out);
    if (static_cast<unsigned char>(bytes[at]) == eight_bit_csi) return take_csi(bytes, start, at + 1, waited_out, out);
    // Esc with anything else (Alt and a key; SS3, OSC and the like, which
    // libtermkey reads) goes together with it, or not at all.
    const auto before = out.size();
    out.append(escapes, escape);
    const auto next = take_character(bytes, at, waited_out, out);
    if (next == hold || out.size() == before + escapes) out.resize(before);
    return next;
}

std::size_t InputFilter::take_csi(std::string_view bytes, std::size_t start, std::size_t introduced, bool waited_out,
                                  std::string& out) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    auto end = introduced;
    while (end < bytes.size() && is_parameter(byte(end))) ++end;
    const auto parameters_end = end;
    while (end < bytes.size() && is_intermediate(byte(end))) ++end;
    if (end == bytes.size()) {
        if (end - start > longest_pending_sequence) {
            discarding_ = true;
            return end;
        }
        return waited_out ? end : hold;  // a cut-off sequence is no key
    }
    // Broken off by a control byte, which counts on its own.
    if (!is_final(byte(end))) return end;
    const auto parameters = bytes.substr(introduced, parameters_end - introduced);
    const auto intermediates = bytes.substr(parameters_end, end - parameters_end);
    const char final = bytes[end];
    const auto next = end + 1;
    if (parameters.empty() && intermediates.empty() && final == x10_mouse_final) {
        // A mouse report: three more bytes, dropped with it.
        if (bytes.size() - next < x10_mouse_bytes) return waited_out ? bytes.size() : hold;
        return next + x10_mouse_bytes;
    }
    if (readable_csi(parameters, intermediates, final)) out += bytes.substr(start, next - start);
    return next;
}

std::size_t InputFilter::take_character(std::string_view bytes, std::size_t at, bool waited_out, std::string& out) {
    const auto lead = static_cast<unsigned char>(bytes[at]);
    const auto length = utf8_length(lead);
    if (length == 0) {
        // A byte no UTF-8 character starts with. SS3 with its final is
        // read; the others would be misread.
        if (lead != eight_bit_ss3) return at + 1;
        if (at + 1 == bytes.size()) return waited_out ? at + 1 : hold;
        if (!is_final(static_cast<unsigned char>(bytes[at + 1]))) return at + 1;
        out += bytes.substr(at, 2);
        return at + 2;
    }
    auto end = at + 1;
    while (end < bytes.size() && end < at + length && is_continuation(static_cast<unsigned char>(bytes[end]))) ++end;
    if (end == at + length) {
        out += bytes.substr(at, length);
    } else if (end == bytes.size() && !waited_out) {
        return hold;  // the rest of the character is still to come
    }
    return end;  // a broken character is dropped
}

KeyReader::KeyReader(const std::string& terminal_name, InputEncoding encoding) : encoding_(encoding) {
    // libtermkey always reads UTF-8: in its raw mode it would take the CP437
    // letters 128-159 (Ç ü é ...) for C1 control codes.
    const int flags = TERMKEY_FLAG_NOTERMIOS | TERMKEY_FLAG_CONVERTKP | TERMKEY_FLAG_UTF8;
    termkey_ = termkey_new_abstract(terminal_name.empty() ? "xterm" : terminal_name.c_str(), flags);
    if (!termkey_) throw ConsoleFailure("Cannot set up the keyboard decoder (libtermkey)");
    wait_time_ = std::chrono::milliseconds(termkey_get_waittime(termkey_));
}

KeyReader::~KeyReader() { termkey_destroy(termkey_); }

void KeyReader::push(std::string_view bytes, Clock::time_point now) {
    const auto keys = without_replies(bytes);
    if (encoding_ == InputEncoding::utf8) {
        unfiltered_ += keys;
    } else {
        for (const char c : keys) {
            const auto byte = static_cast<std::uint8_t>(c);
            if (byte < 0x80)
                unfiltered_ += c;
            else
                append_utf8(unfiltered_, cp437_to_unicode[byte]);
        }
    }
    last_input_ = now;
    feed(false);
}

// libtermkey's buffer is bounded (a long paste does not fit): what does not
// fit waits here until keys are taken out.
void KeyReader::feed(bool waited_out) {
    unfiltered_.erase(0, filter_.take(unfiltered_, waited_out, waiting_));
    if (waiting_.empty()) return;
    const auto taken = termkey_push_bytes(termkey_, waiting_.data(), waiting_.size());
    if (taken == static_cast<std::size_t>(-1)) return;
    waiting_.erase(0, taken);
}

std::string KeyReader::next_key(Clock::time_point now) {
    const bool waited_out = now - last_input_ >= wait_time_;
    for (;;) {
        feed(waited_out);
        TermKeyKey key{};
        auto result = termkey_getkey(termkey_, &key);
        if (result == TERMKEY_RES_AGAIN) {
            partial_ = true;
            if (!waited_out) return {};
            result = termkey_getkey_force(termkey_, &key);
        }
        partial_ = false;
        if (result != TERMKEY_RES_KEY) return {};
        auto dos = dos_key_of(key);
        if (!dos.empty()) return dos;
    }
}

std::optional<Clock::time_point> KeyReader::partial_deadline() const {
    if (!partial_ && unfiltered_.empty()) return std::nullopt;
    return last_input_ + wait_time_;
}

}  // namespace prism::terminal
