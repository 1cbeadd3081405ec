// Crunched screen images: a 6-byte header (width, height, stream length, all
// little-endian u16) followed by a byte-code stream that paints cells.
// draw_image decodes one straight into the screen buffer.
#pragma once

#include <cstdint>

namespace prism {

// Refers to the first byte of an image's code stream; the stream's length is
// the u16 just before it (the last field of the header).
struct ScreenImage {
    const std::uint8_t* code = nullptr;
};

void draw_image(ScreenImage image, int offset);

}  // namespace prism
