// Placeholder until the section catalogue lands.
#include "reading/section.hpp"

namespace prism {
void run_section(int) {}
}  // namespace prism
