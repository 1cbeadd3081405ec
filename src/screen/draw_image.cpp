// draw_image: decodes a crunched screen image straight into the text screen,
// in the text modes only.
#include "console/console.hpp"
#include "screen/image.hpp"

namespace prism {
namespace {

// The text modes an image can be drawn in.
constexpr int monochrome_mode = 7;
constexpr int colour_mode_grey = 2;
constexpr int colour_mode = 3;

// On the old machine the text lived at B000:0 for mode 7 and B800:0 for the
// colour modes; our backends keep one screen, so either way it is the
// console's buffer.
bool is_text_mode(int mode) { return mode == monochrome_mode || mode == colour_mode_grey || mode == colour_mode; }

}  // namespace

void draw_image(ScreenImage image, int offset) {
    if (!is_text_mode(platform().video_mode())) {
        platform().write_stdout("Unsupported Video Mode\r\n");
        return;
    }
    decode_image(image, offset, screen_buffer());
}

}  // namespace prism
