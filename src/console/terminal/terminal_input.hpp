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

// Stands between the terminal and libtermkey, which misreads some
// well-formed sequences (an intermediate byte, a private marker or a missing
// number make it crash or invent a key): every CSI sequence that is no key
// it can read, mouse reports and broken UTF-8 are dropped here.
class InputFilter {
public:
    // Appends to `out` what of `bytes` libtermkey may read; returns how many
    // bytes were used up. The rest is the start of a sequence or character
    // that may still be completed, unless `waited_out`: then it is dropped,
    // and a trailing Esc becomes the Esc key.
    std::size_t take(std::string_view bytes, bool waited_out, std::string& out);

private:
    static constexpr std::size_t hold = std::string_view::npos;  // may still be completed
    // One key's bytes from `start`; each returns where the next key starts.
    std::size_t take_one(std::string_view bytes, std::size_t start, bool waited_out, std::string& out);
    std::size_t take_csi(std::string_view bytes, std::size_t start, std::size_t introduced, bool waited_out,
                         std::string& out);
    std::size_t take_character(std::string_view bytes, std::size_t at, bool waited_out, std::string& out);

    bool discarding_ = false;  // inside a sequence that grew too long
};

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
    void feed(bool waited_out);

    TermKey* termkey_;
    InputEncoding encoding_;
    Clock::duration wait_time_;
    Clock::time_point last_input_{};
    bool partial_ = false;
    InputFilter filter_;
    std::string unfiltered_;  // the start of a sequence, until it is whole
    std::string waiting_;     // filtered bytes not yet taken by libtermkey
};

// Terminal replies (OSC strings ending in BEL) that arrive whole in one read
// are no keys; libtermkey reads only the ones ending in ST as such.
std::string without_replies(std::string_view bytes);

}  // namespace prism::terminal
