// Bytes from the terminal in, DOS keys out: libtermkey does the decoding of
// escape sequences (and the short wait that tells a lone Esc from the start
// of one); key_mapping turns its keys into DOS codes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "console/platform.hpp"
#include "console/terminal/key_mapping.hpp"

namespace prism::terminal {

// How the terminal encodes typed characters: UTF-8, or one CP437 byte each.
enum class InputEncoding { utf8, cp437 };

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
    // sequence that has waited libtermkey's wait time is taken as it stands
    // (ESC alone is the Esc key).
    std::string next_key(Clock::time_point now);

    // While a sequence is incomplete: when next_key() stops waiting for it.
    std::optional<Clock::time_point> partial_deadline() const;

private:
    void feed();

    TermKey* termkey_;
    InputEncoding encoding_;
    Clock::duration wait_time_;
    Clock::time_point last_input_{};
    bool partial_ = false;
    std::string waiting_;  // bytes read but not yet taken by libtermkey
};

// Terminal replies (OSC strings ending in BEL) that arrive whole in one read
// are no keys; libtermkey reads only the ones ending in ST as such.
std::string without_replies(std::string_view bytes);

}  // namespace prism::terminal
