// libFuzzer target for draw_image: any bytes as an image's stream, drawn at
// any offset in any video mode. The sanitizers catch a read past the stream
// or a write past the screen; the target itself checks that nothing before
// the offset changed.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "console/platform.hpp"
#include "screen/image.hpp"

namespace prism {
namespace {

// Just enough of a platform for draw_image: a mode and standard output.
class FuzzPlatform : public Platform {
public:
    void present(const Model&) override {}
    void scroll_hint(int, int, bool) override {}
    std::string poll_key() override { return {}; }
    void wait_for_input() override {}
    Clock::time_point now() override { return {}; }
    void wait_until(Clock::time_point) override {}
    void beep(double, double) override {}
    int video_mode() override { return mode; }
    void write_stdout(std::string_view) override {}
    int mode = 3;
};

FuzzPlatform fuzz_platform;
// On the heap, so that a write past its end is a heap overflow.
std::unique_ptr<ScreenBuffer> fuzz_screen = std::make_unique<ScreenBuffer>();

}  // namespace

// The console's two accessors that draw_image uses, without the console.
Platform& platform() { return fuzz_platform; }
ScreenBuffer& screen_buffer() { return *fuzz_screen; }

}  // namespace prism

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace prism;
    if (size < 3) return 0;
    // Byte 0 picks the mode and how wide the offset is; the offset follows.
    constexpr int modes[4] = {3, 7, 2, 5};
    const std::uint8_t how = data[0];
    fuzz_platform.mode = modes[(how >> 1) & 3];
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
    std::vector<std::uint8_t> image(6 + length);
    image[0] = 80;
    image[2] = 25;
    image[4] = static_cast<std::uint8_t>(length & 0xFF);
    image[5] = static_cast<std::uint8_t>(length >> 8);
    std::memcpy(image.data() + 6, data + used, length);

    ScreenBuffer& screen = screen_buffer();
    for (std::size_t i = 0; i < screen.size(); ++i) screen[i] = static_cast<std::uint8_t>(0xA5 ^ i);
    draw_image(ScreenImage{image.data() + 6}, offset);

    const bool drawable = fuzz_platform.mode != 5;
    const std::int64_t untouched_below = drawable ? std::clamp<std::int64_t>(offset, 0, screen_bytes) : screen_bytes;
    for (std::int64_t i = 0; i < untouched_below; ++i)
        if (screen[static_cast<std::size_t>(i)] != static_cast<std::uint8_t>(0xA5 ^ i)) std::abort();
    return 0;
}
