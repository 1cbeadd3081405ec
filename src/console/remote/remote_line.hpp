// A caller's connection as the terminal backend's line: the setup for a
// BBS door on standard input and output, and for a telnet caller on a TCP
// connection, with the telnet codec between the socket and the backend.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "console/remote/drop_file.hpp"
#include "console/remote/telnet.hpp"
#include "console/terminal/terminal_platform.hpp"

namespace prism::remote {

// What a telnet caller's terminal type (TTYPE) says about it. A BBS
// terminal (SyncTERM, NetRunner, "ANSI", or one that names none) is
// 80x25, takes raw code page 437 bytes and the ANSI-BBS colours, and is
// asked nothing. Any other is a terminal of today: UTF-8, and the colour
// mode its name promises (256 or 24-bit colours, else the 16).
struct CallerTerminal {
    bool bbs = true;
    terminal::ColourMode colour_mode = terminal::ColourMode::ansi16;
    std::string terminfo_name;  // the keys' names; "ansi" for a BBS terminal
};
CallerTerminal caller_terminal_of(std::string_view terminal_type);

// The telnet codec as the backend's line codec.
class TelnetLine : public LineCodec {
public:
    // What the caller typed while the line was being negotiated comes first.
    std::string decode(std::string_view bytes) override {
        std::string out = std::move(typed_early);
        typed_early.clear();
        return out + codec.read(bytes);
    }
    std::string encode(std::string_view bytes) override { return codec.write(bytes); }
    std::string take_replies() override { return codec.take_replies(); }
    TelnetCodec codec;
    std::string typed_early;
};

// The setup every caller's line shares: the descriptors, no signals of its
// own (a caller's Ctrl-Z must not stop the program; Ctrl-C ends it), a
// hang-up as an end, and the idle limit when there is one.
TerminalSetup caller_setup(int input_fd, int output_fd, std::optional<std::chrono::minutes> idle_limit);

// A door's line: 80x25, raw CP437 and ANSI-BBS colours, no questions, the
// drop file's line speed as the pacer's first guess and the caller's time
// left, less `goodbye_margin`, as the end (counted from `started`).
TerminalSetup door_setup(const DropFile& drop, TerminalSetup setup, Clock::time_point started,
                         std::chrono::seconds goodbye_margin);

// The telnet line between the backend and the caller: `line` as the codec,
// the size its NAWS says (80x25 until it says one).
void use_telnet_line(TerminalSetup& setup, std::shared_ptr<TelnetLine> line);

// Greets the caller on `fd` and reads their answers for at most `wait`,
// until the window size and the terminal type have come (or been refused);
// then the setup for the terminal they named, its size from NAWS (80x25
// until one comes) and the line's codec. Ends the program (ProgramEnd,
// status 0) when the caller hangs up meanwhile.
TerminalSetup telnet_setup(int fd, TerminalSetup setup, std::chrono::milliseconds wait);

}  // namespace prism::remote
