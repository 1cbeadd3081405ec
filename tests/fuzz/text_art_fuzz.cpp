// libFuzzer target for reading by content: the choice of format, then its reader.
#include "fuzz/text_art_fuzz.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace prism::art;
    return fuzz_text_art_reader(data, size, [](std::span<const std::uint8_t> bytes) { return read_text_art(bytes); });
}
