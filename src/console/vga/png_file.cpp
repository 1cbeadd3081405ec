// libpng's simplified interface for whole images in and out of memory, and
// its row-by-row writer for pictures too big to hold.
#include "console/vga/png_file.hpp"

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <memory>

namespace prism::vga {
namespace {
// Red, green and blue without alpha: both writers and the reader size and step their byte buffers
// by this.
constexpr int channels = 3;
}

// Pixels are split by shifts rather than handed over as memory, so the byte order of the machine
// does not matter: 0x00AA5500 gives AA, 55, 00. `pixels` must hold width * height entries, since
// libpng takes the size from the image fields alone.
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
    // The first 0 asks for no conversion to 8 bits, the second lets libpng take tightly packed
    // rows, and the null is the colour map an RGB image lacks.
    if (png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr) == 0) {
        const std::string reason = image.message;
        png_image_free(&image);
        throw PngError(path.string() + ": cannot write the picture (" + reason + ")");
    }
}

// One row buffer serves the whole picture, so memory grows with the width only. It still holds the
// previous row when `draw_row` gets it, so every pixel must be set.
void write_png_by_rows(const std::filesystem::path& path, int width, int height,
                       const std::function<void(int row, std::span<Pixel> pixels)>& draw_row) {
    // Owning the file here closes it on the error throws as well as at the normal end.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!file) throw PngError(path.string() + ": cannot write the picture");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // A failed `png` leaves `info` null too, so one test covers both; the destroy call accepts a
    // null `png`.
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        throw PngError(path.string() + ": cannot write the picture (no memory)");
    }
    std::vector<Pixel> pixels(static_cast<std::size_t>(width));
    std::vector<std::uint8_t> rgb(pixels.size() * channels);
    // libpng reports its failures by longjmp: nothing with a destructor is
    // made between here and the end.
    if (setjmp(png_jmpbuf(png))) {
        // A libpng failure further down lands here with both structs still held. The longjmp is
        // over by now, so the throw unwinds normally and frees the buffers and the file.
        png_destroy_write_struct(&png, &info);
        throw PngError(path.string() + ": cannot write the picture");
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // The header must be set before this call and written before the first row.
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        // Rows are asked for once each from the top down, the order a PNG without interlacing is
        // written in.
        draw_row(y, pixels);
        for (std::size_t x = 0; x < pixels.size(); ++x) {
            rgb[channels * x] = static_cast<std::uint8_t>(pixels[x] >> 16);
            rgb[channels * x + 1] = static_cast<std::uint8_t>(pixels[x] >> 8);
            rgb[channels * x + 2] = static_cast<std::uint8_t>(pixels[x]);
        }
        png_write_row(png, rgb.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Buffered bytes may reach the file only now, so a full disk can first show here; the closing
    // deleter could not report it.
    if (std::fflush(file.get()) != 0) throw PngError(path.string() + ": cannot write the picture");
}

// A fixed phase makes the picture independent of the moment it is taken; a visible cursor is drawn
// as well.
void write_screen_png(const std::filesystem::path& path, const Model& model) {
    write_png(path, render_model(model, BlinkPhase{true, true}), canvas_width, canvas_height);
}

Picture read_png(const std::filesystem::path& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0)
        throw PngError(path.string() + ": cannot read the picture (" + image.message + ")");
    // Set between the two read calls: the first fills in the file's own format, and this asks the
    // second to convert to RGB. PNG_IMAGE_SIZE depends on it, so the buffer is sized afterwards.
    image.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) == 0) {
        const std::string reason = image.message;
        png_image_free(&image);
        throw PngError(path.string() + ": cannot read the picture (" + reason + ")");
    }
    Picture picture{static_cast<int>(image.width), static_cast<int>(image.height), {}};
    picture.pixels.reserve(rgb.size() / channels);
    // Reverses the split made when writing: AA, 55, 00 becomes 0x00AA5500 again.
    for (std::size_t i = 0; i + 2 < rgb.size(); i += channels)
        picture.pixels.push_back(Pixel{rgb[i]} << 16 | Pixel{rgb[i + 1]} << 8 | rgb[i + 2]);
    return picture;
}

}  // namespace prism::vga
