// libFuzzer target for the .bin loader.
#include "fuzz/art_fuzz.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace prism::art;
    return fuzz_art_loader(data, size, [](std::span<const std::uint8_t> bytes) { return import_bin(bytes, "fuzz.bin"); });
}
