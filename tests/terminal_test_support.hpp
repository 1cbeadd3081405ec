// Helpers for the terminal backend's tests, on file descriptors a test can
// hold: writing, reading what is there, and a screen with some text.
#pragma once

#include <gtest/gtest.h>

#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "console/platform.hpp"
#include "escaped_bytes.hpp"
#include "screen/palette.hpp"

namespace prism::testing {

inline void write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const auto written = ::write(fd, bytes.data(), bytes.size());
        ASSERT_GT(written, 0);
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

// Everything readable on `fd` now, without waiting.
inline std::string read_available(int fd) {
    std::string out;
    char buffer[4096];
    for (;;) {
        pollfd ready{fd, POLLIN, 0};
        if (::poll(&ready, 1, 0) <= 0 || !(ready.revents & POLLIN)) break;
        const auto got = ::read(fd, buffer, sizeof buffer);
        if (got <= 0) break;
        out.append(buffer, static_cast<std::size_t>(got));
    }
    return out;
}

inline Model text_screen(std::string_view text, std::uint8_t attribute, int row = 1) {
    Model model;
    model.dac = standard_dac();
    model.cursor_visible = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        model.cells[cell_offset(row - 1, static_cast<int>(i))] = static_cast<std::uint8_t>(text[i]);
        model.cells[cell_offset(row - 1, static_cast<int>(i)) + 1] = attribute;
    }
    return model;
}

}  // namespace prism::testing
