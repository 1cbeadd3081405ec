// A whole piece of art as one picture: every row and column, each cell as
// the card draws it, in the piece's own font and palette where it brings
// them, 9 pixels wide and stretched to the card's tall pixels where its
// SAUCE record asks.
#pragma once

#include <filesystem>
#include <span>

#include "art/text_art.hpp"
#include "console/vga/canvas.hpp"

namespace prism::shot {

struct PictureSize {
    int cell_width = 8, cell_height = 16;
    int width = 0, height = 0;  // pixels
};
PictureSize whole_picture_size(const art::TextArt& art);

// Pixel row `y` of the picture (0 <= y < height).
void draw_picture_row(const art::TextArt& art, const PictureSize& size, int y, std::span<vga::Pixel> pixels);

// Writes the picture a row at a time; throws vga::PngError.
void write_whole_picture(const std::filesystem::path& path, const art::TextArt& art);

}  // namespace prism::shot
