// Placeholder until the intro scroller lands.
#include "intro/intro.hpp"

namespace prism {
void run_intro(int) {}
}  // namespace prism
