// Crunched screen images: a 6-byte header (width, height, stream length, all
// little-endian u16) followed by a byte-code stream that paints cells.
// decode_image paints one into a text buffer; draw_image into the screen.
#pragma once

#include <cstdint>

#include "console/vga/vga.hpp"

namespace prism {

// Refers to the first byte of an image's code stream; the stream's length is
// the u16 just before it (the last field of the header).
struct ScreenImage {
    const std::uint8_t* code = nullptr;
};

// Paints the image's cells into `screen`, starting `offset` bytes into it. Any
// stream and any offset are safe: nothing outside the screen is written and
// nothing past the stream's stated length is read.
void decode_image(ScreenImage image, int offset, ScreenBuffer& screen);

// decode_image into the console's screen, in a text mode; in any other mode
// it writes "Unsupported Video Mode" to standard output instead.
void draw_image(ScreenImage image, int offset);

}  // namespace prism
