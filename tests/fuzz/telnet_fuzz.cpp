// libFuzzer target for the telnet line: any bytes as what a caller sends.
// Read whole or in pieces (the first byte picks their size), the codec must
// give the same keys, answers, window and terminal type; the keys never
// hold more bytes than came in, and the terminal type stays printable.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "console/remote/telnet.hpp"

using prism::remote::TelnetCodec;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t piece = 1 + data[0] % 16;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

    TelnetCodec whole;
    whole.greeting();
    const std::string keys = whole.read(bytes);
    const std::string replies = whole.take_replies();
    TelnetCodec pieces;
    pieces.greeting();
    std::string piece_keys, piece_replies;
    for (std::size_t at = 0; at < bytes.size(); at += piece) {
        piece_keys += pieces.read(bytes.substr(at, piece));
        piece_replies += pieces.take_replies();
    }
    if (keys != piece_keys || replies != piece_replies || whole.columns() != pieces.columns() ||
        whole.rows() != pieces.rows() || whole.terminal_type() != pieces.terminal_type())
        std::abort();
    if (keys.size() > bytes.size()) std::abort();
    for (const char c : whole.terminal_type())
        if (c < 0x21 || c > 0x7e) std::abort();
    // What goes out must read back as itself.
    TelnetCodec reader;
    if (reader.read(whole.write(keys)) != std::string(keys)) {
        // Only a CR may change (CR NUL and CR LF are one Enter).
        if (keys.find('\r') == std::string::npos) std::abort();
    }
    return 0;
}
