/*
 * Draws a piece of text art as pixels and writes it as a PNG. The size is worked out first; each
 * pixel row is then drawn on request from the art and that size alone, so rows depend on no
 * earlier row and the whole picture is never held here. Drawing finds its cell from the size,
 * which must therefore come from the same art.
 */
#include "shot/whole_picture.hpp"

#include <algorithm>
#include <cmath>

#include "console/vga/png_file.hpp"
#include "console/vga/text_font.hpp"

namespace prism::shot {
namespace {

// The VGA's line-drawing characters: their 9th column repeats the 8th.
constexpr int first_line_drawing = 0xC0, last_line_drawing = 0xDF;

// A screen of 80 columns fills a 4:3 monitor whatever the card's pixels:
// 720x400 (9-pixel letters) or 640x400 pixels on it are taller than wide.
double legacy_stretch(int cell_width) {
    // With 9-pixel letters, 720 / 400 is 1.8, and three quarters of that is 1.35; with 8-pixel
    // letters the stretch is 1.2.
    const double screen = static_cast<double>(screen_columns * cell_width) / (screen_rows * vga::glyph_height);
    return (screen * 3.0) / 4.0;
}

vga::Pixel pixel_of_rgb(art::Rgb rgb) { return vga::Pixel{rgb.red} << 16 | vga::Pixel{rgb.green} << 8 | rgb.blue; }

}  // namespace

PictureSize whole_picture_size(const art::TextArt& art) {
    PictureSize size;
    size.cell_width = art.letter_spacing == art::LetterSpacing::nine_pixels ? 9 : 8;
    size.cell_height = art.font ? art.font->height : vga::glyph_height;
    size.width = art.width * size.cell_width;
    const long rows = static_cast<long>(art.height()) * size.cell_height;
    // 25 rows of 16 lines are 400 pixels high, or 540 when stretched by 1.35.
    size.height = static_cast<int>(art.aspect_ratio == art::AspectRatio::legacy ? std::lround(rows * legacy_stretch(size.cell_width)) : rows);
    return size;
}

void draw_picture_row(const art::TextArt& art, const PictureSize& size, int y, std::span<vga::Pixel> pixels) {
    const long source_rows = static_cast<long>(art.height()) * size.cell_height;
    const long source = size.height == source_rows ? y : static_cast<long>(y) * source_rows / std::max(1, size.height);
    const int row = static_cast<int>(source / size.cell_height), line = static_cast<int>(source % size.cell_height);
    vga::Pixel colours[16];
    for (int c = 0; c < 16; ++c)
        colours[c] = vga::pixel_of(art.palette ? (*art.palette)[static_cast<std::size_t>(c)] : colour_at_level(c, palette_levels));
    const bool five_twelve = art.font && art.font->glyphs == 512;
    for (int column = 0; column < art.width; ++column) {
        const std::uint8_t character = art.character(row, column), attribute = art.attribute(row, column);
        // With 512 glyphs, attribute bit 3 picks the upper half of the font, leaving three bits
        // for the colour: 0x0C means colour 4 and glyph character + 256.
        vga::Pixel foreground = colours[five_twelve ? attribute & 7 : attribute & 15];
        vga::Pixel background = colours[shown_background_of(attribute, art.ice_colours)];
        if (const auto exact = art.true_colours_of(row, column)) {
            foreground = pixel_of_rgb(exact->foreground);
            background = pixel_of_rgb(exact->background);
        }
        std::uint8_t bits = 0;
        if (art.font) {
            const int glyph = character + (five_twelve && (attribute & 8) ? 256 : 0);
            bits = art.font->rows[static_cast<std::size_t>(glyph * art.font->height + line)];
        } else {
            bits = vga::text_font[character][static_cast<std::size_t>(line)];
        }
        vga::Pixel* out = pixels.data() + static_cast<std::ptrdiff_t>(column) * size.cell_width;
        for (int x = 0; x < 8; ++x) out[x] = vga::glyph_bit(bits, x) ? foreground : background;
        // The test is on the character, not the glyph, so both halves of a 512-glyph font follow
        // it. Other characters get background here, which keeps letters apart.
        if (size.cell_width == 9)
            out[8] = character >= first_line_drawing && character <= last_line_drawing && vga::glyph_bit(bits, 7) ? foreground : background;
    }
}

void write_whole_picture(const std::filesystem::path& path, const art::TextArt& art) {
    const PictureSize size = whole_picture_size(art);
    if (size.width == 0 || size.height == 0) throw vga::PngError(path.string() + ": the art has no cells to draw");
    vga::write_png_by_rows(path, size.width, size.height,
                           [&](int y, std::span<vga::Pixel> pixels) { draw_picture_row(art, size, y, pixels); });
}

}  // namespace prism::shot
