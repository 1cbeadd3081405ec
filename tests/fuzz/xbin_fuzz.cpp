// libFuzzer target for the xbin reader.
#include "fuzz/text_art_fuzz.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace prism::art;
    return fuzz_text_art_reader(data, size, [](std::span<const std::uint8_t> bytes) { return read_xbin(bytes); });
}
