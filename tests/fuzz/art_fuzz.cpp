// libFuzzer target for the art loaders: any bytes as .ans, .bin or .scr,
// then crunched. A loader may refuse the bytes (ArtError); it must not read
// or write out of bounds, and a stream it crunches must draw its cells back
// (crunch checks that itself and throws std::logic_error otherwise).
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "artsource/artsource.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace prism::art;
    if (size < 1) return 0;
    const std::span<const std::uint8_t> bytes(data + 1, size - 1);
    try {
        ArtGrid grid;
        switch (data[0] % 3) {
        case 0: grid = import_ans(bytes, "fuzz.ans"); break;
        case 1: grid = import_bin(bytes, "fuzz.bin"); break;
        default:
            // In a folder that does not exist, so that a crop opens nothing.
            grid = parse_scr(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), "/nonexistent/prism-fuzz/Fuzz.scr");
        }
        (void)to_screen_rows(grid);
        (void)to_ansi(grid);
        const auto image = crunch(grid);
        if (image.size() < prism::image_stream::header_bytes) std::abort();
    } catch (const ArtError&) {
        // Refused with a message: fine.
    }
    return 0;
}
