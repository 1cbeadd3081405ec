// Telnet on a raw TCP connection, as inetd or a systemd socket unit hands
// it over: the server's side of the negotiation, the caller's window size
// (NAWS) and terminal type (TTYPE), IAC taken out of what the caller sends
// and doubled in what goes to them, CR NUL and CR LF read as one Enter.
// Pure: bytes in, bytes out; the connection is someone else's.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace prism::remote {

namespace telnet {
inline constexpr unsigned char se = 240, nop = 241, ga = 249, sb = 250, will = 251, wont = 252, do_ = 253,
                               dont = 254, iac = 255;
inline constexpr unsigned char binary = 0, echo = 1, suppress_go_ahead = 3, terminal_type = 24,
                               window_size = 31;
inline constexpr unsigned char is = 0, send = 1;
}  // namespace telnet

class TelnetCodec {
public:
    // What the server says first: it will echo and suppress go-ahead, and
    // asks for binary both ways, the window size and the terminal type.
    std::string greeting();

    // The caller's bytes with the protocol taken out; answers to the
    // caller's negotiation are queued for take_replies(). Any split of the
    // stream into pieces gives the same result.
    std::string read(std::string_view bytes);

    // Negotiation answers to send back, in order; empties the queue.
    std::string take_replies();

    // Bytes for the caller: IAC doubled, and a CR not followed by LF sent
    // as CR NUL while the caller has not agreed to binary.
    std::string write(std::string_view bytes) const;

    // The caller's window (0 until NAWS said it) and terminal type ("" until
    // TTYPE said it, upper-cased as the protocol's names are).
    int columns() const { return columns_; }
    int rows() const { return rows_; }
    const std::string& terminal_type() const { return terminal_type_; }
    // True once after NAWS changed the size.
    bool take_resized();
    // The caller has answered our DO for `option` (WILL or WONT), or
    // brought it up by itself: nothing more to wait for.
    bool settled(unsigned char option) const { return !theirs_asked_[option]; }
    bool theirs_on(unsigned char option) const { return theirs_on_[option]; }

private:
    enum class State { data, iac, option, subnegotiation, subnegotiation_iac };
    void negotiate(unsigned char verb, unsigned char option);
    void subnegotiation_ended();
    void reply(unsigned char verb, unsigned char option);
    static bool we_offer(unsigned char option);
    static bool we_ask(unsigned char option);

    State state_ = State::data;
    unsigned char verb_ = 0;
    bool after_cr_ = false;
    std::string sub_;
    bool sub_overflowed_ = false;
    std::string replies_;
    // Whether each option is on, ours (WILL) and theirs (DO), so that an
    // answer is sent only when the state changes (no negotiation loops).
    std::array<bool, 256> ours_on_{};
    std::array<bool, 256> theirs_on_{};
    std::array<bool, 256> ours_asked_{};
    std::array<bool, 256> theirs_asked_{};
    int columns_ = 0;
    int rows_ = 0;
    bool resized_ = false;
    std::string terminal_type_;
};

}  // namespace prism::remote
