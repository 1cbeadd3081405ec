// Bytes as text for a failure message: control and high bytes in hex, so a
// key code or a frame of terminal output reads plainly in the test log.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace prism::testing {

inline std::string escaped(std::string_view bytes) {
    std::string out;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= ' ' && byte < 127) {
            out += c;
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", byte);
            out += hex;
        }
    }
    return out;
}

}  // namespace prism::testing
