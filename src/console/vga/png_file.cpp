// libpng's simplified interface: whole images in and out of memory.
#include "console/vga/png_file.hpp"

#include <png.h>

#include <cstdint>

namespace prism::vga {
namespace {
constexpr int channels = 3;
}

void write_png(const std::filesystem::path& path, std::span<const Pixel> pixels, int width, int height) {
    std::vector<std::uint8_t> rgb;
    rgb.reserve(pixels.size() * channels);
    for (const Pixel pixel : pixels) {
        rgb.push_back(static_cast<std::uint8_t>(pixel >> 16));
        rgb.push_back(static_cast<std::uint8_t>(pixel >> 8));
        rgb.push_back(static_cast<std::uint8_t>(pixel));
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
    if (png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr) == 0) {
        const std::string reason = image.message;
        png_image_free(&image);
        throw PngError(path.string() + ": cannot write the picture (" + reason + ")");
    }
}

void write_screen_png(const std::filesystem::path& path, const Model& model) {
    write_png(path, render_model(model, BlinkPhase{true, true}), canvas_width, canvas_height);
}

Picture read_png(const std::filesystem::path& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0)
        throw PngError(path.string() + ": cannot read the picture (" + image.message + ")");
    image.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) == 0) {
        const std::string reason = image.message;
        png_image_free(&image);
        throw PngError(path.string() + ": cannot read the picture (" + reason + ")");
    }
    Picture picture{static_cast<int>(image.width), static_cast<int>(image.height), {}};
    picture.pixels.reserve(rgb.size() / channels);
    for (std::size_t i = 0; i + 2 < rgb.size(); i += channels)
        picture.pixels.push_back(Pixel{rgb[i]} << 16 | Pixel{rgb[i + 1]} << 8 | rgb[i + 2]);
    return picture;
}

}  // namespace prism::vga
