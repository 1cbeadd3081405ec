// A small telnet client for the tests and benchmarks that call the
// magazine's telnet service: it answers the server's options, tells its
// window size and terminal type, and hands the other bytes on as the
// screen's.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "console/remote/telnet.hpp"

namespace prism::testing {

inline std::string bytes_of(std::initializer_list<int> values) {
    std::string out;
    for (const int value : values) out += static_cast<char>(value);
    return out;
}

// Says yes to the options a terminal of its kind takes (window size,
// terminal type, binary, go-ahead suppressed) and to all the server offers.
class TelnetClient {
public:
    TelnetClient(std::string terminal_type, int columns, int rows)
        : terminal_type_(std::move(terminal_type)), columns_(columns), rows_(rows) {}

    // The server's bytes in, the screen's bytes out; the answers wait in take_replies().
    std::string feed(std::string_view bytes) {
        using namespace remote::telnet;
        std::string screen;
        for (const char c : bytes) {
            const auto b = static_cast<unsigned char>(c);
            held_ += c;
            if (static_cast<unsigned char>(held_[0]) != iac) {
                screen += c;
                held_.clear();
                continue;
            }
            if (held_.size() < 2) continue;
            const auto verb = static_cast<unsigned char>(held_[1]);
            if (verb == iac) {
                screen += c;
                held_.clear();
            } else if (verb == will || verb == wont || verb == do_ || verb == dont) {
                if (held_.size() < 3) continue;
                answer(verb, b);
                held_.clear();
            } else if (verb == sb) {
                if (held_.size() < 4 || static_cast<unsigned char>(held_[held_.size() - 2]) != iac || b != se) continue;
                if (static_cast<unsigned char>(held_[2]) == terminal_type && static_cast<unsigned char>(held_[3]) == send)
                    replies_ += bytes_of({iac, sb, terminal_type, is}) + terminal_type_ + bytes_of({iac, se});
                held_.clear();
            } else {
                held_.clear();
            }
        }
        return screen;
    }
    std::string take_replies() { return std::exchange(replies_, {}); }
    std::string naws() const {
        using namespace remote::telnet;
        return bytes_of({iac, sb, window_size, columns_ >> 8, columns_ & 0xFF, rows_ >> 8, rows_ & 0xFF, iac, se});
    }
    bool saw_echo = false, saw_binary = false;

private:
    void answer(unsigned char verb, unsigned char option) {
        using namespace remote::telnet;
        if (verb == do_) {
            const bool yes = option == window_size || option == terminal_type || option == binary || option == suppress_go_ahead;
            replies_ += bytes_of({iac, yes ? will : wont, option});
            if (option == window_size) replies_ += naws();
            if (option == binary) saw_binary = true;
        } else if (verb == will) {
            replies_ += bytes_of({iac, do_, option});
            if (option == echo) saw_echo = true;
        }
    }
    std::string terminal_type_;
    int columns_, rows_;
    std::string held_, replies_;
};

}  // namespace prism::testing
