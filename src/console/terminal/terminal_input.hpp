// Bytes from the terminal in, DOS keys and the terminal's answers out: the
// tokenizer reads every byte once; answers to the program's own questions
// are sorted out of the tokens, and the tokens that are keys go one at a
// time to libtermkey, which names the key, and key_mapping turns that into a
// DOS code.
#pragma once

#include <array>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "console/key_queue.hpp"
#include "console/platform.hpp"
#include "console/terminal/cursor_motion.hpp"
#include "console/terminal/input_tokens.hpp"
#include "console/terminal/key_mapping.hpp"

namespace prism::terminal {

inline constexpr int palette_entries = 16;

// What the terminal has answered to the questions the program asks it.
// However late an answer comes it is read as one, never as typed keys.
struct TerminalAnswers {
    long status_reports = 0;     // CSI 0 n: everything before the request is taken
    bool attributes = false;     // CSI ? ... c: the device attributes
    // CSI row ; column R, a cursor position report. Row 1 is left out: there
    // it reads the same as a modified F3 (CSI 1 ; 2 R is Shift-F3), so the
    // program asks only with the cursor below it.
    std::optional<CursorPosition> position;
    // OSC 4 ; entry ; colour: each palette entry as the terminal wrote it
    // ("rgb:ffff/0000/0000"), when it is plain text short enough to hand back.
    std::array<std::optional<std::string>, palette_entries> palette;
};

// Whether `token` answers one of the program's questions; when it does, it
// is noted in `answers`.
bool take_answer(const Token& token, TerminalAnswers& answers);

// Whether libtermkey reads `token` as the key it is. It misreads some
// well-formed sequences (an intermediate byte, a private marker or a missing
// number make it crash or invent a key), so only the forms keys take reach
// it; everything else from the terminal is no key.
bool readable_key(const Token& token);

class KeyReader {
public:
    // `terminal_name` picks the terminfo entry libtermkey reads key names
    // from; an unknown name still decodes the common sequences.
    KeyReader(const std::string& terminal_name, InputEncoding encoding);
    ~KeyReader();
    KeyReader(const KeyReader&) = delete;
    KeyReader& operator=(const KeyReader&) = delete;

    // Bytes read from the terminal at `now`.
    void push(std::string_view bytes, Clock::time_point now);

    // The next DOS key, or "" when no whole key is there yet. The start of a
    // sequence that has waited the key wait is taken as it stands (ESC alone
    // is the Esc key).
    std::string next_key(Clock::time_point now);

    // While a sequence is incomplete: when next_key() stops waiting for it.
    std::optional<Clock::time_point> partial_deadline() const;

    // How typed characters are read from now on.
    void set_encoding(InputEncoding encoding) { tokenizer_.set_encoding(encoding); }

    TerminalAnswers& answers() { return answers_; }
    const TerminalAnswers& answers() const { return answers_; }

    // Bytes and keys held: what input costs in memory at most.
    std::size_t held() const { return tokenizer_.held() + keys_.size(); }

private:
    void take(std::vector<Token>& tokens);
    void add_key(std::string key) {
        if (!key.empty()) queue_key(keys_, std::move(key));
    }

    TermKey* termkey_;
    InputTokenizer tokenizer_;
    TerminalAnswers answers_;
    std::deque<std::string> keys_;
    std::vector<Token> tokens_;  // reused between reads
};

}  // namespace prism::terminal
