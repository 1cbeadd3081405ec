// Placeholder until the gallery lands.
#include "gallery/gallery_list.hpp"

namespace prism {
void run_gallery() {}
}  // namespace prism
