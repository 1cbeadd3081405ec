// ANSI art, plain text and PCBoard files: streams of text and codes, read
// through the one AnsiStream. The width is SAUCE's when it can be right.
#include <algorithm>

#include "art/ansi_stream.hpp"

namespace prism::art {
namespace {

constexpr std::uint8_t sauce_character = 1;

std::string size_text(std::size_t bytes) {
    if (bytes < 10 * 1024) return std::to_string(bytes) + " bytes";
    if (bytes < 10 * 1024 * 1024) return std::to_string(bytes / 1024) + " KB";
    return std::to_string(bytes / (1024 * 1024)) + " MB";
}

}  // namespace

int stream_width(const std::optional<SauceFacts>& sauce, std::size_t content_size, std::vector<std::string>& notes) {
    if (!sauce || sauce->data_type != sauce_character || sauce->tinfo1 == 0) return screen_columns;
    const int width = sauce->tinfo1;
    if (width <= most_stream_columns) return width;
    notes.push_back("SAUCE says " + std::to_string(width) + " columns, which cannot be right for " + size_text(content_size) +
                    " of art: shown at 80");
    return screen_columns;
}

std::size_t stream_cell_budget(std::size_t art_bytes, int width) {
    // Far more than any art draws from its bytes (a blank row costs a byte
    // and draws a row of cells), yet in proportion to the file.
    return 128 * art_bytes + static_cast<std::size_t>(width) * 1000;
}

void take_sauce_flags(TextArt& art, const SauceFacts& sauce) {
    if (sauce.flags & 1) art.ice_colours = true;
    const int spacing = (sauce.flags >> 1) & 3;
    art.letter_spacing = spacing == 1 ? LetterSpacing::eight_pixels : spacing == 2 ? LetterSpacing::nine_pixels : LetterSpacing::unspecified;
    const int aspect = (sauce.flags >> 3) & 3;
    art.aspect_ratio = aspect == 1 ? AspectRatio::legacy : aspect == 2 ? AspectRatio::square : AspectRatio::unspecified;
    art.font_name = sauce.font_name;
}

namespace {

TextArt read_stream(std::span<const std::uint8_t> bytes, bool pcboard) {
    const auto sauce = sauce_facts(bytes);
    const auto art = sauce ? bytes.first(sauce->content_size) : bytes;
    std::vector<std::string> notes;
    StreamSetup setup;
    setup.width = stream_width(sauce, art.size(), notes);
    setup.pcboard = pcboard;
    setup.ice_colours = sauce && (sauce->flags & 1);
    setup.cell_budget = stream_cell_budget(art.size(), setup.width);
    // A first pass finds the rows, so the cells are taken in one piece.
    StreamSetup measuring = setup;
    measuring.measure_only = true;
    AnsiStream measure(measuring);
    measure.feed(art);
    setup.reserve_rows = measure.most_rows();
    AnsiStream stream(setup);
    stream.feed(art);
    const bool ice = stream.ice_colours();
    TextArt piece = stream.finish();
    if (sauce) take_sauce_flags(piece, *sauce);
    piece.ice_colours = ice;
    piece.notes.insert(piece.notes.begin(), notes.begin(), notes.end());
    return piece;
}

}  // namespace

TextArt read_ansi(std::span<const std::uint8_t> bytes, const ReadOptions&) { return read_stream(bytes, false); }
TextArt read_pcboard(std::span<const std::uint8_t> bytes, const ReadOptions&) { return read_stream(bytes, true); }

}  // namespace prism::art
