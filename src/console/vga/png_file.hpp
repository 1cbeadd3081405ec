// Pictures of the canvas as PNG files (libpng), for screenshots: the
// window's F12 and prism-shot write them, the tests read them back.
#pragma once

#include <filesystem>
#include <functional>
#include <span>
#include <stdexcept>
#include <vector>

#include "console/vga/canvas.hpp"

namespace prism::vga {

// A PNG that cannot be written or read; what() names the file and why.
class PngError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Picture {
    int width = 0, height = 0;
    std::vector<Pixel> pixels;  // row-major, 0x00RRGGBB
};

// Writes `pixels` (width x height) as an 8-bit RGB PNG.
void write_png(const std::filesystem::path& path, std::span<const Pixel> pixels, int width, int height);
// Writes a width x height picture a pixel row at a time: `draw_row` fills
// the row it is given, so a picture far bigger than memory can be written.
void write_png_by_rows(const std::filesystem::path& path, int width, int height,
                       const std::function<void(int row, std::span<Pixel> pixels)>& draw_row);
// The model as the window shows it: 640x400, blinking cells in their shown phase.
void write_screen_png(const std::filesystem::path& path, const Model& model);

Picture read_png(const std::filesystem::path& path);

}  // namespace prism::vga
