// Writing cells straight into a model, for tests and benchmarks that drive a
// backend without the console.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/platform.hpp"

namespace prism::testing {

// Writes one cell, or a run of text in one attribute, straight into a model.
inline void put(Model& model, int row, int column, std::uint8_t character, std::uint8_t attribute) {
    const auto offset = cell_offset(row - 1, column - 1);
    model.cells[offset] = character;
    model.cells[offset + 1] = attribute;
}
inline void put_text(Model& model, int row, int column, std::string_view text, std::uint8_t attribute) {
    for (char c : text) put(model, row, column++, static_cast<std::uint8_t>(c), attribute);
}

}  // namespace prism::testing
