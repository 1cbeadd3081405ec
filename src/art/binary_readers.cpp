// The formats that are screens rather than streams: BinaryText (.bin),
// XBin (.xb), Artworx (.adf) and iCEDraw (.idf). Each reads only as many
// cells as its bytes hold, whatever its header or SAUCE record claims, so a
// file can never make the reader allocate more than its own size allows.
#include <algorithm>

#include "art/ansi_stream.hpp"

namespace prism::art {
namespace {

constexpr std::uint8_t sauce_binary_text = 5;

std::span<const std::uint8_t> without_sauce(std::span<const std::uint8_t> bytes, const std::optional<SauceFacts>& sauce) {
    return sauce ? bytes.first(sauce->content_size) : bytes;
}

std::uint16_t u16(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

// A piece of the format, with what the file's SAUCE record asks of the card;
// `file` becomes the bytes before the record.
TextArt begin_piece(std::span<const std::uint8_t> bytes, ArtFormat format, std::span<const std::uint8_t>& file) {
    const auto sauce = sauce_facts(bytes);
    file = without_sauce(bytes, sauce);
    TextArt art;
    art.format = format;
    if (sauce) take_sauce_flags(art, *sauce);
    return art;
}

// Fills the last row out with black spaces.
void complete_last_row(TextArt& art) {
    const std::size_t row = 2 * static_cast<std::size_t>(art.width);
    while (art.cells.size() % row != 0) {
        art.cells.push_back(' ');
        art.cells.push_back(0);
    }
}

// Six-bit DAC levels, 16 entries in colour order; a level over 63 keeps its low bits, as the card does.
ArtPalette palette_from(std::span<const std::uint8_t> bytes, const int* entry_of_colour = nullptr) {
    ArtPalette palette{};
    for (std::size_t c = 0; c < palette.size(); ++c) {
        const std::size_t at = 3 * static_cast<std::size_t>(entry_of_colour ? entry_of_colour[c] : static_cast<int>(c));
        palette[c] = {static_cast<std::uint8_t>(bytes[at] & 63), static_cast<std::uint8_t>(bytes[at + 1] & 63),
                      static_cast<std::uint8_t>(bytes[at + 2] & 63)};
    }
    return palette;
}

std::shared_ptr<const ArtFont> font_from(std::span<const std::uint8_t> bytes, int height, int glyphs) {
    auto font = std::make_shared<ArtFont>();
    font->height = height;
    font->glyphs = glyphs;
    font->rows.assign(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(height * glyphs));
    return font;
}

constexpr int vga_font_height = 16;
constexpr std::size_t vga_font_bytes = 256 * vga_font_height;

}  // namespace

TextArt read_binary_text(std::span<const std::uint8_t> bytes, const ReadOptions& options) {
    const auto sauce = sauce_facts(bytes);
    auto pairs = without_sauce(bytes, sauce);
    // Editors put an end-of-file byte (0x1A) before the record; pairs never
    // leave one byte over, so an odd byte at the end is that marker.
    if (pairs.size() % 2 == 1) pairs = pairs.first(pairs.size() - 1);

    TextArt art;
    art.format = ArtFormat::binary_text;
    if (sauce) take_sauce_flags(art, *sauce);
    const int sauce_width = sauce && sauce->data_type == sauce_binary_text ? sauce->file_type * 2 : 0;
    if (options.columns > 0) {
        art.width = std::min(options.columns, most_columns);
    } else if (sauce_width > 0 && static_cast<std::size_t>(sauce_width) * 2 <= std::max<std::size_t>(pairs.size(), 2 * screen_columns)) {
        art.width = sauce_width;
    } else {
        if (sauce_width > 0)
            art.notes.push_back("SAUCE says " + std::to_string(sauce_width) + " columns, more than the file holds");
        art.width = guess_binary_width(pairs);
        art.notes.push_back("the file does not say its width: " + std::to_string(art.width) +
                            " columns is a guess (--columns N gives it)");
    }
    art.cells.reserve(pairs.size() + 2 * static_cast<std::size_t>(art.width));
    art.cells.assign(pairs.begin(), pairs.end());
    complete_last_row(art);
    return art;
}

namespace {

constexpr std::size_t xbin_header = 11;
enum XbinFlag : std::uint8_t { has_palette = 1, has_font = 2, compressed = 4, non_blink = 8, five_twelve = 16 };

// XBin compression: a byte whose top two bits say what repeats in the run
// (nothing, the character, the attribute, or both) and whose low six bits
// are its length less one. With `out` null it only counts the cells, so that
// the cells can be taken in one piece.
std::size_t decompress_xbin(std::span<const std::uint8_t> data, std::size_t cells, std::vector<std::uint8_t>* out) {
    std::size_t at = 0, made = 0;
    auto emit = [&](std::uint8_t character, std::uint8_t attribute) {
        if (out) out->insert(out->end(), {character, attribute});
        ++made;
    };
    while (at < data.size() && made < cells) {
        const std::uint8_t code = data[at++];
        const int kind = code >> 6;
        std::size_t count = std::min<std::size_t>((code & 63) + 1, cells - made);
        if (kind == 0) {
            for (; count > 0 && at + 1 < data.size(); --count, at += 2) emit(data[at], data[at + 1]);
            if (count > 0) at = data.size();
        } else if (kind == 1 || kind == 2) {
            if (at >= data.size()) break;
            const std::uint8_t same = data[at++];
            for (; count > 0 && at < data.size(); --count, ++at) {
                if (kind == 1)
                    emit(same, data[at]);
                else
                    emit(data[at], same);
            }
        } else {
            if (at + 1 >= data.size()) break;
            const std::uint8_t character = data[at], attribute = data[at + 1];
            at += 2;
            for (; count > 0; --count) emit(character, attribute);
        }
    }
    return made;
}

}  // namespace

TextArt read_xbin(std::span<const std::uint8_t> bytes, const ReadOptions&) {
    std::span<const std::uint8_t> file;
    TextArt art = begin_piece(bytes, ArtFormat::xbin, file);
    if (file.size() < xbin_header) {
        art.notes.push_back("the XBin header is cut short");
        return art;
    }
    const int width = u16(file, 5), height = u16(file, 7);
    int font_height = file[9];
    const std::uint8_t flags = file[10];
    art.ice_colours = (flags & non_blink) != 0;
    std::size_t at = xbin_header;
    if (flags & has_palette) {
        if (file.size() < at + 48) {
            art.notes.push_back("the XBin palette is cut short");
            return art;
        }
        art.palette = palette_from(file.subspan(at));
        at += 48;
    }
    if (flags & has_font) {
        const int glyphs = (flags & five_twelve) ? 512 : 256;
        const std::size_t size = static_cast<std::size_t>(glyphs) * static_cast<std::size_t>(font_height);
        if (file.size() < at + size) {
            art.notes.push_back("the XBin font is cut short");
            return art;
        }
        if (font_height >= 1 && font_height <= 32)
            art.font = font_from(file.subspan(at), font_height, glyphs);
        else
            art.notes.push_back("an XBin font " + std::to_string(font_height) + " pixels high is not possible: the standard font");
        at += size;
    }
    if (width == 0) {
        art.notes.push_back("the XBin has no columns");
        return art;
    }
    art.width = width;
    const std::size_t cells = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    const auto data = file.subspan(at);
    if (flags & compressed) {
        art.cells.reserve(2 * decompress_xbin(data, cells, nullptr) + 2 * static_cast<std::size_t>(width));
        decompress_xbin(data, cells, &art.cells);
    } else {
        const std::size_t n = std::min(cells * 2, data.size() & ~std::size_t{1});
        art.cells.assign(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(n));
    }
    if (art.cells.size() < cells * 2)
        art.notes.push_back("the file ends at row " + std::to_string(art.cells.size() / 2 / static_cast<std::size_t>(width) + 1) +
                            " of the " + std::to_string(height) + " its header gives");
    complete_last_row(art);
    return art;
}

TextArt read_artworx(std::span<const std::uint8_t> bytes, const ReadOptions&) {
    std::span<const std::uint8_t> file;
    TextArt art = begin_piece(bytes, ArtFormat::artworx, file);
    // Artworx draws with sixteen background colours.
    art.ice_colours = true;
    constexpr std::size_t palette_at = 1, font_at = 1 + 64 * 3, image_at = font_at + vga_font_bytes;
    if (file.size() < image_at) {
        art.notes.push_back("the Artworx header is cut short");
        return art;
    }
    // The palette has the EGA's 64 entries; text colours take theirs through
    // the attribute controller's standard mapping.
    art.palette = palette_from(file.subspan(palette_at), dac_entry_of_colour.data());
    art.font = font_from(file.subspan(font_at), vga_font_height, 256);
    const auto pairs = file.subspan(image_at, (file.size() - image_at) & ~std::size_t{1});
    art.cells.assign(pairs.begin(), pairs.end());
    complete_last_row(art);
    return art;
}

namespace {

constexpr std::size_t icedraw_header = 12;
constexpr std::size_t icedraw_tail = vga_font_bytes + 48;  // font, then palette

}  // namespace

// iCEDraw: a 12-byte header (its id, then the corners of the picture),
// run-length coded pairs, then the font and the palette.
TextArt read_icedraw(std::span<const std::uint8_t> bytes, const ReadOptions&) {
    std::span<const std::uint8_t> file;
    TextArt art = begin_piece(bytes, ArtFormat::icedraw, file);
    art.ice_colours = true;
    if (file.size() < icedraw_header + icedraw_tail) {
        art.notes.push_back("the iCEDraw file is cut short");
        return art;
    }
    art.width = std::max(1, static_cast<int>(u16(file, 8)) + 1);
    const auto tail = file.subspan(file.size() - icedraw_tail);
    art.font = font_from(tail, vga_font_height, 256);
    art.palette = palette_from(tail.subspan(vga_font_bytes));
    const auto data = file.subspan(icedraw_header, file.size() - icedraw_tail - icedraw_header);
    const std::size_t budget = stream_cell_budget(data.size(), art.width) * 2;
    std::size_t at = 0;
    // A run is the pair (1, 0), then its length and the pair to repeat.
    while (at + 1 < data.size() && art.cells.size() < budget) {
        if (data[at] == 1 && data[at + 1] == 0 && at + 5 < data.size()) {
            const std::size_t count = std::min<std::size_t>(u16(data, at + 2), (budget - art.cells.size()) / 2);
            for (std::size_t i = 0; i < count; ++i) art.cells.insert(art.cells.end(), {data[at + 4], data[at + 5]});
            at += 6;
        } else {
            art.cells.insert(art.cells.end(), {data[at], data[at + 1]});
            at += 2;
        }
    }
    if (at + 1 < data.size()) art.notes.push_back("the iCEDraw runs draw more than the file can hold: cut");
    complete_last_row(art);
    art.cells.shrink_to_fit();
    return art;
}

}  // namespace prism::art
