// The one reader of what the terminal sends: bytes in, in whatever pieces
// they arrive, tokens out (text, control bytes, escape, CSI, SS3 and control
// string sequences). A sequence cut between two reads is kept until the rest
// comes. Keys and the terminal's answers are both read from the tokens.
//
// The rules are a terminal's own: CAN and SUB cancel a sequence, ESC inside
// one cancels it and starts the next, a control string ends with ST (ESC \)
// or, an OSC, with BEL. 8-bit C1 introducers (CSI 0x9b, OSC 0x9d, ...) read
// as their 7-bit forms. Everything held is bounded: a CSI longer than a key
// or an answer is skipped to its end, a control string longer than any
// answer is dropped with what it held, and one left open longer than an
// answer takes is given up.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/platform.hpp"

namespace prism::terminal {

// How the terminal encodes typed characters: UTF-8, or one CP437 byte each.
enum class InputEncoding { utf8, cp437 };

enum class TokenKind {
    text,        // one typed character
    control,     // a C0 control byte or DEL, on its own
    escape,      // ESC and one character: Alt and a key
    escape_key,  // ESC with nothing after it in the wait: the Esc key
    csi,         // ESC [ leader parameters intermediates final
    ss3,         // ESC O and one character
    mouse,       // an X10 mouse report (ESC [ M and three bytes)
    osc,         // ESC ] number ; body
    dcs,         // ESC P body
    string,      // SOS, PM or APC: never anything to us
};

struct Token {
    TokenKind kind = TokenKind::text;
    // text and escape: the character; control: the byte; csi and ss3: the final.
    char32_t character = 0;
    // ESC bytes in front of the sequence (libtermkey reads one as Alt).
    int escapes = 0;
    char leader = 0;            // csi: a private marker (< = > ?), else 0
    std::string parameters;     // csi: the parameter bytes after the leader
    std::string intermediates;  // csi: 0x20..0x2f bytes before the final
    int number = -1;            // osc: its number, -1 when it has none
    std::string body;           // osc: the text after "number;"; dcs and string: all

    friend bool operator==(const Token&, const Token&) = default;
};

// The token as 7-bit bytes (UTF-8 text), the way a terminal would send it.
std::string bytes_of(const Token& token);

class InputTokenizer {
public:
    // Longest a control string's body may grow; longer ones are dropped.
    static constexpr std::size_t longest_string = 512;
    // Longest a CSI sequence may grow before it is skipped to its final.
    static constexpr std::size_t longest_csi = 64;
    // How long a control string may stay open before it is given up.
    static constexpr auto longest_open_string = std::chrono::seconds(1);

    // `key_wait`: how long the start of a sequence waits for its next byte
    // before it is taken as keys (ESC alone as the Esc key).
    InputTokenizer(InputEncoding encoding, Clock::duration key_wait);

    // Bytes read at `now`; whole tokens are appended to `out`.
    void push(std::string_view bytes, Clock::time_point now, std::vector<Token>& out);

    // What waited past its time at `now` is settled: a lone ESC becomes the
    // Esc key, ESC and an introducer alone Alt and that key, a cut-off
    // sequence is dropped.
    void expire(Clock::time_point now, std::vector<Token>& out);

    // While something is held: when expire() settles it.
    std::optional<Clock::time_point> deadline() const;

    void set_encoding(InputEncoding encoding) { encoding_ = encoding; }

    // Bytes held for an unfinished token.
    std::size_t held() const;

private:
    enum class State { ground, utf8, escape, csi, csi_skip, mouse, ss3, string, string_escape };

    void take(unsigned char byte, std::vector<Token>& out);
    void take_ground(unsigned char byte, std::vector<Token>& out);
    void take_utf8(unsigned char byte, std::vector<Token>& out);
    void take_escape(unsigned char byte, std::vector<Token>& out);
    void take_csi(unsigned char byte, std::vector<Token>& out);
    void take_string(unsigned char byte, std::vector<Token>& out);
    void take_c1(unsigned char byte, std::vector<Token>& out);
    void character(char32_t c, std::vector<Token>& out);
    void start_escape();
    void start_csi(int escapes);
    void start_string(TokenKind kind, int escapes, bool introduced_by_escape);
    void end_string(std::vector<Token>& out);
    void reset();

    InputEncoding encoding_;
    Clock::duration key_wait_;
    State state_ = State::ground;
    Clock::time_point last_input_{}, opened_{};
    // The token being read.
    Token token_;
    // utf8: the character so far and how many bytes it still needs; with
    // `alt`, ESC came before it.
    char32_t code_ = 0;
    int needed_ = 0, length_ = 0;
    bool alt_ = false;
    int escapes_ = 0;         // escape: ESC bytes so far
    int mouse_bytes_ = 0;     // mouse: bytes still to come
    bool by_escape_ = false;  // introduced by ESC and a letter, which may be Alt and that letter
    bool string_too_long_ = false;
    int string_continuations_ = 0;  // string: UTF-8 continuation bytes its text still needs
};

}  // namespace prism::terminal
