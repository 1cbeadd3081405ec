// prism-icon: the desktop icon, cut from the magazine's own art. The art file
// is shown in the viewer headless, as prism-shot shows it; a rectangle of its
// cells is cut out of the VGA picture and scaled to a square of SIZE pixels.
//   prism-icon ART ROW COLUMN ROWS COLUMNS SIZE OUT.png
// A build tool: the packaging runs it once for each of the icon's sizes.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "console/printable_text.hpp"
#include "console/vga/canvas.hpp"
#include "console/vga/png_file.hpp"
#include "shot/shot.hpp"

namespace {

using prism::vga::Pixel;

constexpr int largest_icon = 1024;

struct Usage {
    std::string message;
};

int number(std::string_view text, int lowest, int highest, const char* what) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || value < lowest || value > highest)
        throw Usage{std::string(what) + " takes a whole number from " + std::to_string(lowest) + " to " +
                    std::to_string(highest) + ", not '" + std::string(text) + "'"};
    return value;
}

// How much of each source pixel falls into each target pixel along one axis,
// when `from` pixels are spread over `to`: the box filter, exact for any
// ratio, so a shrunk icon keeps the art's colours mixed as the eye mixes them.
struct Share {
    int source;
    double weight;  // a fraction of the target pixel
};
std::vector<std::vector<Share>> shares(int from, int to) {
    std::vector<std::vector<Share>> out(static_cast<std::size_t>(to));
    for (int t = 0; t < to; ++t) {
        const double begin = static_cast<double>(t) * from / to, end = static_cast<double>(t + 1) * from / to;
        for (int s = static_cast<int>(begin); s < from && s < end; ++s) {
            const double covered = std::min(end, s + 1.0) - std::max(begin, static_cast<double>(s));
            if (covered > 0) out[static_cast<std::size_t>(t)].push_back({s, covered / (end - begin)});
        }
    }
    return out;
}

std::vector<Pixel> scaled(const std::vector<Pixel>& source, int width, int height, int size) {
    const auto across = shares(width, size), down = shares(height, size);
    std::vector<Pixel> out(static_cast<std::size_t>(size * size));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            double red = 0, green = 0, blue = 0;
            for (const Share& row : down[static_cast<std::size_t>(y)])
                for (const Share& column : across[static_cast<std::size_t>(x)]) {
                    const Pixel p = source[static_cast<std::size_t>(row.source * width + column.source)];
                    const double w = row.weight * column.weight;
                    red += w * ((p >> 16) & 0xFF);
                    green += w * ((p >> 8) & 0xFF);
                    blue += w * (p & 0xFF);
                }
            auto level = [](double v) { return static_cast<Pixel>(std::min(255.0, v + 0.5)); };
            out[static_cast<std::size_t>(y * size + x)] = (level(red) << 16) | (level(green) << 8) | level(blue);
        }
    return out;
}

int run(int argc, char** argv) {
    if (argc != 8) throw Usage{"usage: prism-icon ART ROW COLUMN ROWS COLUMNS SIZE OUT.png"};
    const int row = number(argv[2], 1, prism::screen_rows, "ROW");
    const int column = number(argv[3], 1, prism::screen_columns, "COLUMN");
    const int rows = number(argv[4], 1, prism::screen_rows - row + 1, "ROWS");
    const int columns = number(argv[5], 1, prism::screen_columns - column + 1, "COLUMNS");
    const int size = number(argv[6], 1, largest_icon, "SIZE");

    const prism::Model screen = prism::shot::run_headless({}, {argv[1]});
    const std::vector<Pixel> picture = prism::vga::render_model(screen, prism::vga::BlinkPhase{true, true});
    const int width = columns * prism::vga::glyph_width, height = rows * prism::vga::glyph_height;
    const int left = (column - 1) * prism::vga::glyph_width, top = (row - 1) * prism::vga::glyph_height;
    std::vector<Pixel> cut;
    cut.reserve(static_cast<std::size_t>(width * height));
    for (int y = top; y < top + height; ++y)
        for (int x = left; x < left + width; ++x) cut.push_back(picture[static_cast<std::size_t>(y * prism::vga::canvas_width + x)]);
    prism::vga::write_png(argv[7], scaled(cut, width, height, size), size, size);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const Usage& usage) {
        std::cerr << "prism-icon: " << prism::printable_message(usage.message) << "\n";
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "prism-icon: " << prism::printable_message(e.what()) << "\n";
        return 1;
    }
}
