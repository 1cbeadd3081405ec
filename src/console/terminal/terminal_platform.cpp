// Placeholder until the terminal backend lands.
#include "console/terminal/terminal_platform.hpp"

#include "console/console.hpp"

namespace prism {
std::unique_ptr<TerminalPlatform> TerminalPlatform::open() { throw ConsoleFailure("No terminal backend yet"); }
}  // namespace prism
