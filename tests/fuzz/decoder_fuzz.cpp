// libFuzzer target for decode_image: any bytes as an image's stream, drawn at
// any offset. The sanitizers catch a read past the stream or a write past the
// screen; the target itself checks that nothing before the offset changed.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "console/vga/image_stream.hpp"
#include "screen/image.hpp"

namespace {
// On the heap, so that a write past its end is a heap overflow.
std::unique_ptr<prism::ScreenBuffer> fuzz_screen = std::make_unique<prism::ScreenBuffer>();
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace prism;
    if (size < 3) return 0;
    // Bit 0 of byte 0 says how wide the offset is (2 or 4 bytes); it follows.
    const std::uint8_t how = data[0];
    std::int32_t offset = 0;
    std::size_t used = 3;
    if ((how & 1) != 0 && size >= 5) {
        std::uint32_t raw = 0;
        std::memcpy(&raw, data + 1, 4);
        offset = static_cast<std::int32_t>(raw);
        used = 5;
    } else {
        offset = static_cast<std::int16_t>(data[1] | (data[2] << 8));
    }
    const std::size_t length = std::min<std::size_t>(size - used, 0xFFFF);

    // Header and stream in a block of exactly their size.
    constexpr std::size_t header = image_stream::header_bytes;
    std::vector<std::uint8_t> image(header + length);
    image[0] = screen_columns;
    image[2] = screen_rows;
    image[4] = static_cast<std::uint8_t>(length & 0xFF);
    image[5] = static_cast<std::uint8_t>(length >> 8);
    std::memcpy(image.data() + header, data + used, length);

    ScreenBuffer& screen = *fuzz_screen;
    for (std::size_t i = 0; i < screen.size(); ++i) screen[i] = static_cast<std::uint8_t>(0xA5 ^ i);
    decode_image(ScreenImage{image.data() + header}, offset, screen);

    const std::int64_t untouched_below = std::clamp<std::int64_t>(offset, 0, screen_bytes);
    for (std::int64_t i = 0; i < untouched_below; ++i)
        if (screen[static_cast<std::size_t>(i)] != static_cast<std::uint8_t>(0xA5 ^ i)) std::abort();
    return 0;
}
