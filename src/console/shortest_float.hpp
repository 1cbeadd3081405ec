// The shortest decimal text that reads back as the same float, in the style
// of printf's %g. Two ways to the same text: std::to_chars where the
// standard library has it for floats, and a printf search where it has not
// (the WebAssembly build's library).
#pragma once

#include <string>

namespace prism {

std::string shortest_float_text(float value);

// The printf way: the fewest digits that read back equal, laid out as %g
// lays them out at its default precision.
std::string shortest_float_text_by_printf(float value);

}  // namespace prism
