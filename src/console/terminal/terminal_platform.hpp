// The real backend: the controlling terminal in raw mode, showing the model
// in colour with code page 437 glyphs, reading keys through libtermkey.
#pragma once

#include <memory>

#include "console/platform.hpp"

namespace prism {

class TerminalPlatform : public Platform {
public:
    // Takes over the controlling terminal; throws ConsoleFailure with a clear
    // message when there is none. The terminal is restored by the destructor
    // and on every signal that ends the program.
    static std::unique_ptr<TerminalPlatform> open();
};

}  // namespace prism
