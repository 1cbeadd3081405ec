// libFuzzer target for the palette-query replies: any bytes as the
// terminal's answer. Read whole or in pieces (the first byte picks their
// size), the parser must come to the same answer; a colour it takes must be
// plain text, since it is written back to the terminal at the end.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "console/terminal/palette_query.hpp"

using prism::terminal::PaletteReplies;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t piece = 1 + data[0] % 32;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

    PaletteReplies whole;
    whole.feed(bytes);
    PaletteReplies pieces;
    for (std::size_t at = 0; at < bytes.size(); at += piece) pieces.feed(bytes.substr(at, piece));

    if (whole.finished() != pieces.finished() || whole.palette() != pieces.palette() ||
        whole.other_bytes() != pieces.other_bytes())
        std::abort();
    if (const auto palette = whole.palette()) {
        for (const auto& colour : *palette)
            for (const char c : colour)
                if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f) std::abort();
    }
    return 0;
}
