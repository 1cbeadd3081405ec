// Comparing a piece's cells with a picture the scene's reference renderer
// (ansilove) drew of the same file, cell by cell, font shape aside: each
// 8x16 block of the picture may hold only the cell's two colours, and a
// blank or full glyph must be all background or all foreground.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include "art/text_art.hpp"
#include "console/platform.hpp"
#include "console/vga/canvas.hpp"
#include "console/vga/png_file.hpp"
#include "console/vga/text_font.hpp"

namespace prism::testing {

// Row and column count from 0. The pair -1, -1 marks a finding about the picture's size, which
// belongs to no cell.
struct CellDifference {
    int row, column;
    std::string what;
};

// A piece that carries its own palette is judged by it, any other by the default colours. The
// palette is indexed without a range check, so colour must be one of its entries.
inline vga::Pixel pixel_of_colour(const art::TextArt& art, int colour) {
    return vga::pixel_of(art.palette ? (*art.palette)[static_cast<std::size_t>(colour)] : colour_at_level(colour, palette_levels));
}

// Within two steps a channel: renderers widen six-bit levels in two ways.
inline bool near(vga::Pixel a, vga::Pixel b) {
    // The shifts pick blue, green and red in turn. The casts to int let a difference go below zero
    // before abs takes its size: AA against A8 passes, AA against A7 does not.
    for (int shift : {0, 8, 16})
        if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 2) return false;
    return true;
}

// An empty result means the picture matches. Each cell adds one entry at most, and the search
// stops once the list holds `most` of them, a size mismatch included.
inline std::vector<CellDifference> differences_from_reference(const art::TextArt& art, const vga::Picture& picture,
                                                             std::size_t most = 20) {
    std::vector<CellDifference> out;
    const int rows = picture.height / vga::glyph_height, columns = picture.width / vga::glyph_width;
    if (rows != art.height() || columns != art.width)
        out.push_back({-1, -1, "size " + std::to_string(art.width) + "x" + std::to_string(art.height()) + " against the picture's " +
                                   std::to_string(columns) + "x" + std::to_string(rows)});
    // After a size mismatch the part both have in common is still compared, so the report also
    // shows where the drawing went wrong.
    for (int r = 0; r < std::min(rows, art.height()) && out.size() < most; ++r)
        for (int c = 0; c < std::min(columns, art.width) && out.size() < most; ++c) {
            const std::uint8_t character = art.character(r, c), attribute = art.attribute(r, c);
            vga::Pixel fg = pixel_of_colour(art, foreground_of(attribute));
            vga::Pixel bg = pixel_of_colour(art, shown_background_of(attribute, art.ice_colours));
            // Where a cell has exact colours they replace the pair looked up from its attribute.
            if (const auto exact = art.true_colours_of(r, c)) {
                fg = vga::Pixel{exact->foreground.red} << 16 | vga::Pixel{exact->foreground.green} << 8 | exact->foreground.blue;
                bg = vga::Pixel{exact->background.red} << 16 | vga::Pixel{exact->background.green} << 8 | exact->background.blue;
            }
            bool blank = true, full = true;
            const int height = art.font ? art.font->height : vga::glyph_height;
            for (int y = 0; y < height; ++y) {
                // A piece's own font is one flat run of rows, glyph after glyph: at height 16, row
                // 3 of character 65 is entry 65 * 16 + 3 = 1043.
                const std::uint8_t bits = art.font ? art.font->rows[static_cast<std::size_t>(character * height + y)]
                                                   : vga::text_font[character][static_cast<std::size_t>(y)];
                blank = blank && bits == 0;
                full = full && bits == 0xFF;
            }
            std::string fault;
            vga::Pixel seen = 0;
            for (int y = 0; y < vga::glyph_height && fault.empty(); ++y)
                for (int x = 0; x < vga::glyph_width && fault.empty(); ++x) {
                    // Pixels lie row by row. In a picture 640 wide, cell (1, 2) at y 3, x 4 is
                    // pixel (16 + 3) * 640 + 16 + 4 = 12180.
                    const vga::Pixel p = picture.pixels[static_cast<std::size_t>((r * vga::glyph_height + y) * picture.width +
                                                                                 c * vga::glyph_width + x)];
                    seen = p;
                    // When both colours are equal the glyph can't be seen, so its pixels count as
                    // background only, and the full-glyph test below is skipped for the same
                    // reason.
                    const bool is_fg = near(p, fg) && fg != bg, is_bg = near(p, bg);
                    if (!is_fg && !is_bg) fault = "a colour of neither";
                    else if (blank && !is_bg) fault = "foreground in a blank glyph";
                    else if (full && !is_fg && fg != bg) fault = "background in a full glyph";
                }
            if (!fault.empty()) {
                char text[160];
                std::snprintf(text, sizeof text, "%s (character %02X, attribute %02X: %06X on %06X; the picture has %06X)",
                              fault.c_str(), character, attribute, fg, bg, seen);
                out.push_back({r, c, text});
            }
        }
    return out;
}

}  // namespace prism::testing
