// The empty-block notice, as text lines or as a row of art.
#include "mkdat/empty_block.hpp"

#include "reading/catalogue.hpp"

namespace prism::mkdat {

std::vector<std::uint8_t> empty_block(const Block& block) {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(block.length), ' ');
    if (block.is_art()) {
        // Blank cells are spaces in black on black, as art's unwritten cells are.
        for (std::size_t cell = 1; cell < bytes.size(); cell += 2) bytes[cell] = 0;
        const auto columns = block.record_width() / 2;
        const auto front = static_cast<std::size_t>((columns - static_cast<int>(empty_notice.size())) / 2);
        for (std::size_t c = 0; c < empty_notice.size(); ++c) {
            bytes[2 * (front + c)] = static_cast<std::uint8_t>(empty_notice[c]);
            bytes[2 * (front + c) + 1] = empty_notice_attribute;
        }
    } else {
        const auto line = centred_label(empty_notice, block.record_width());
        for (std::size_t c = 0; c < line.size() && c < bytes.size(); ++c) bytes[c] = static_cast<std::uint8_t>(line[c]);
    }
    return bytes;
}

}  // namespace prism::mkdat
