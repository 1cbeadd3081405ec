// What every art loader's fuzzer does with a grid it was given: render it
// both ways and crunch it. A loader may refuse the bytes (ArtError); it must
// not read or write out of bounds, and a stream it crunches must draw its
// cells back (crunch checks that itself and throws std::logic_error
// otherwise, which ends the run as a crash).
#pragma once

#include <cstdint>
#include <cstdlib>
#include <span>

#include "art/artsource.hpp"

namespace prism::art {

template <typename Load>
int fuzz_art_loader(const std::uint8_t* data, std::size_t size, Load load) {
    try {
        const ArtGrid grid = load(std::span<const std::uint8_t>(data, size));
        (void)to_screen_rows(grid);
        (void)to_ansi(grid);
        const auto image = crunch(grid);
        if (image.size() < image_stream::header_bytes) std::abort();
    } catch (const ArtError&) {
        // Refused with a message: fine.
    }
    return 0;
}

}  // namespace prism::art
