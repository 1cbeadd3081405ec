// Placeholder decoder until the image pipeline lands.
#include "screen/image.hpp"

namespace prism {
void draw_image(ScreenImage, int) {}
}  // namespace prism
