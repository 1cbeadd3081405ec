// libFuzzer target for the .scr reader.
#include <string_view>

#include "fuzz/art_fuzz.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace prism::art;
    return fuzz_art_loader(data, size, [](std::span<const std::uint8_t> bytes) {
        // In a folder that does not exist, so that a crop opens nothing.
        return parse_scr(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                         "/nonexistent/prism-fuzz/Fuzz.scr");
    });
}
