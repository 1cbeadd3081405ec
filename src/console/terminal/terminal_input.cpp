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
        waiting_ += keys;
    } else {
        for (const char c : keys) {
            const auto byte = static_cast<std::uint8_t>(c);
            if (byte < 0x80)
                waiting_ += c;
            else
                append_utf8(waiting_, cp437_to_unicode[byte]);
        }
    }
    feed();
    last_input_ = now;
}

// libtermkey's buffer is bounded (a long paste does not fit): what does not
// fit waits here until keys are taken out.
void KeyReader::feed() {
    if (waiting_.empty()) return;
    const auto taken = termkey_push_bytes(termkey_, waiting_.data(), waiting_.size());
    if (taken == static_cast<std::size_t>(-1)) return;
    waiting_.erase(0, taken);
}

std::string KeyReader::next_key(Clock::time_point now) {
    for (;;) {
        feed();
        TermKeyKey key{};
        auto result = termkey_getkey(termkey_, &key);
        if (result == TERMKEY_RES_AGAIN) {
            partial_ = true;
            if (now - last_input_ < wait_time_) return {};
            result = termkey_getkey_force(termkey_, &key);
        }
        partial_ = false;
        if (result != TERMKEY_RES_KEY) return {};
        auto dos = dos_key_of(key);
        if (!dos.empty()) return dos;
    }
}

std::optional<Clock::time_point> KeyReader::partial_deadline() const {
    if (!partial_) return std::nullopt;
    return last_input_ + wait_time_;
}

}  // namespace prism::terminal
