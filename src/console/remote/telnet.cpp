/*
 * Takes the caller's byte stream apart one byte at a time and carries on the server's half of the
 * option negotiation. read() drives the state machine and hands finished commands to negotiate()
 * and subnegotiation_ended(); answers gather in replies_ until take_replies() collects them. The
 * parser's position is kept in members, so a command may begin in one call and end in the next.
 * write() goes the other way and depends only on whether our binary option is on.
 */
#include "console/remote/telnet.hpp"

namespace prism::remote {
namespace {

// A subnegotiation longer than this is no window size or terminal name:
// it is dropped whole.
constexpr std::size_t most_subnegotiation_bytes = 256;

}  // namespace

// Must cover what greeting() proposes with WILL: an option missing here would be refused with WONT
// just after the caller agreed to it.
bool TelnetCodec::we_offer(unsigned char option) {
    return option == telnet::echo || option == telnet::suppress_go_ahead || option == telnet::binary;
}

bool TelnetCodec::we_ask(unsigned char option) {
    return option == telnet::suppress_go_ahead || option == telnet::binary || option == telnet::window_size ||
           option == telnet::terminal_type;
}

void TelnetCodec::reply(unsigned char verb, unsigned char option) {
    replies_ += static_cast<char>(telnet::iac);
    replies_ += static_cast<char>(verb);
    replies_ += static_cast<char>(option);
}

std::string TelnetCodec::greeting() {
    for (const unsigned char option : {telnet::echo, telnet::suppress_go_ahead, telnet::binary}) {
        // Noted as asked so that negotiate() takes the caller's agreement without answering it.
        ours_asked_[option] = true;
        reply(telnet::will, option);
    }
    for (const unsigned char option :
         {telnet::suppress_go_ahead, telnet::binary, telnet::window_size, telnet::terminal_type}) {
        theirs_asked_[option] = true;
        reply(telnet::do_, option);
    }
    return take_replies();
}

std::string TelnetCodec::take_replies() {
    std::string out;
    out.swap(replies_);
    return out;
}

bool TelnetCodec::take_resized() {
    const bool was = resized_;
    resized_ = false;
    return was;
}

void TelnetCodec::negotiate(unsigned char verb, unsigned char option) {
    // The caller's DO/DONT is about our side, WILL/WONT about theirs. An
    // answer goes back only when the option changes and we did not ask for
    // the change ourselves, so two sides can never answer each other forever.
    const bool about_ours = verb == telnet::do_ || verb == telnet::dont;
    const bool yes = verb == telnet::do_ || verb == telnet::will;
    auto& on = about_ours ? ours_on_[option] : theirs_on_[option];
    auto& asked = about_ours ? ours_asked_[option] : theirs_asked_[option];
    const bool acceptable = about_ours ? we_offer(option) : we_ask(option);
    const unsigned char agree = about_ours ? telnet::will : telnet::do_;
    const unsigned char refuse = about_ours ? telnet::wont : telnet::dont;
    const bool was_asked = asked;
    // The first answer uses up the request, whichever way it goes; for the caller's options this
    // is what makes settled() true.
    asked = false;
    if (yes && !acceptable) {
        reply(refuse, option);
        return;
    }
    // WONT in answer to our DO ends here: the option was off already, so nothing changes.
    if (yes == on) return;
    on = yes;
    // DO echo after our greeting turns echo on silently; a later DONT echo finds was_asked false
    // and is answered with WONT.
    if (!was_asked) reply(yes ? agree : refuse, option);
    // WILL only says that the caller can name its terminal; the name comes after this SEND
    // request.
    if (on && !about_ours && option == telnet::terminal_type) {
        replies_ += std::string{static_cast<char>(telnet::iac), static_cast<char>(telnet::sb),
                                static_cast<char>(telnet::terminal_type), static_cast<char>(telnet::send),
                                static_cast<char>(telnet::iac), static_cast<char>(telnet::se)};
    }
}

void TelnetCodec::subnegotiation_ended() {
    if (sub_overflowed_ || sub_.empty()) return;
    const auto option = static_cast<unsigned char>(sub_[0]);
    // The option byte, then two 16-bit numbers, high byte first: 31, 0, 80, 0, 25 means 80 columns
    // and 25 rows.
    if (option == telnet::window_size && sub_.size() == 5) {
        const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(sub_[i]); };
        const int columns = byte(1) << 8 | byte(2);
        const int rows = byte(3) << 8 | byte(4);
        // Only raised here, so a change stays noted until take_resized(), even if later reports
        // repeat the same size.
        if (columns != columns_ || rows != rows_) resized_ = true;
        columns_ = columns;
        rows_ = rows;
    } else if (option == telnet::terminal_type && sub_.size() >= 2 &&
               static_cast<unsigned char>(sub_[1]) == telnet::is) {
        std::string name;
        for (const char c : std::string_view(sub_).substr(2)) {
            // Drops spaces, controls and bytes above 126; where char is signed, those from 128 up
            // are negative and fail the first test.
            if (c < 0x21 || c > 0x7e) continue;
            name += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
        }
        terminal_type_ = name;
    }
}

std::string TelnetCodec::read(std::string_view bytes) {
    std::string out;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        switch (state_) {
        case State::data:
            if (b == telnet::iac) {
                state_ = State::iac;
                continue;
            }
            // Enter comes as CR LF or CR NUL: the second byte is no key.
            if (after_cr_ && (b == '\n' || b == 0)) {
                after_cr_ = false;
                continue;
            }
            // Commands leave this flag alone, so CR, a negotiation and then LF still make one
            // Enter.
            after_cr_ = b == '\r';
            out += c;
            continue;
        case State::iac:
            // The default for commands without an option byte, such as NOP, which are dropped
            // here.
            state_ = State::data;
            if (b == telnet::iac) {
                // A doubled IAC is a data byte 255, so a following LF no longer belongs to the CR.
                after_cr_ = false;
                out += c;
            } else if (b == telnet::will || b == telnet::wont || b == telnet::do_ || b == telnet::dont) {
                verb_ = b;
                state_ = State::option;
            } else if (b == telnet::sb) {
                sub_.clear();
                sub_overflowed_ = false;
                state_ = State::subnegotiation;
            }
            continue;
        case State::option:
            state_ = State::data;
            negotiate(verb_, b);
            continue;
        case State::subnegotiation:
            if (b == telnet::iac) {
                state_ = State::subnegotiation_iac;
            } else if (sub_.size() < most_subnegotiation_bytes) {
                sub_ += c;
            } else {
                // Reading goes on to IAC SE, so the excess is not mistaken for typed keys.
                sub_overflowed_ = true;
            }
            continue;
        case State::subnegotiation_iac:
            if (b == telnet::se) {
                state_ = State::data;
                subnegotiation_ended();
            } else if (b == telnet::iac) {
                // A doubled IAC is one byte of content: a width of 255 arrives as 0, 255, 255.
                state_ = State::subnegotiation;
                if (sub_.size() < most_subnegotiation_bytes)
                    sub_ += c;
                else
                    sub_overflowed_ = true;
            } else {
                // IAC then anything but SE or IAC inside a subnegotiation:
                // the subnegotiation is broken off, the command read afresh.
                state_ = State::iac;
                sub_.clear();
                std::string again(1, c);
                // Goes one level deep at most: a single byte read in the iac state cannot lead
                // back here.
                out += read(again);
            }
            continue;
        }
    }
    return out;
}

std::string TelnetCodec::write(std::string_view bytes) const {
    std::string out;
    out.reserve(bytes.size() + 8);
    const bool binary = ours_on_[telnet::binary];
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        out += bytes[i];
        if (b == telnet::iac) out += bytes[i];
        // A CR at the end of `bytes` counts as bare, since the next call's bytes are unknown; CR
        // LF has to come in one call to stay a pair.
        if (b == '\r' && !binary && (i + 1 >= bytes.size() || bytes[i + 1] != '\n')) out += '\0';
    }
    return out;
}

}  // namespace prism::remote
