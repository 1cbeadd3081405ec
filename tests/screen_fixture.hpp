// A console on the headless platform, and ways to read the screen back.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include <initializer_list>
#include <vector>

#include "console/console.hpp"
#include "console/headless_platform.hpp"
#include "console/delay.hpp"
#include "shell/shell_state.hpp"

namespace prism::testing {

// A key script: keys(...) + times(18, key::down) + ...
using Script = std::vector<std::string>;
inline Script operator+(Script a, const Script& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
inline Script times(int n, std::string_view key) { return Script(static_cast<std::size_t>(n), std::string(key)); }
inline Script keys(std::initializer_list<std::string_view> list) { return Script(list.begin(), list.end()); }

// The shell's settings as start-up leaves them.
inline void start_up_settings() { shell_state() = start_up_shell_state(); }


class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override { attach_platform(headless); }
    void TearDown() override { close_all_files(); }

    static int offset_of(int row, int column) { return (row - 1) * 160 + (column - 1) * 2; }
    static unsigned char char_at(int row, int column) { return screen_buffer()[offset_of(row, column)]; }
    static unsigned char attr_at(int row, int column) { return screen_buffer()[offset_of(row, column) + 1]; }
    // The characters of `length` cells from (row, column).
    static std::string text_at(int row, int column, int length) {
        std::string out;
        for (int c = column; c < column + length; ++c) out += static_cast<char>(char_at(row, c));
        return out;
    }
    static std::string row_text(int row) { return text_at(row, 1, 80); }
    // Fill the whole screen with one character and attribute.
    static void fill_screen(unsigned char character, unsigned char attribute) {
        for (int i = 0; i < 4000; i += 2) {
            screen_buffer()[i] = character;
            screen_buffer()[i + 1] = attribute;
        }
    }
    // Every wait the program made, in delay ticks.
    std::vector<long> delay_counts() const {
        std::vector<long> counts;
        for (auto wait : headless.waits) counts.push_back(static_cast<long>(wait / delay_tick));
        return counts;
    }
    // Run until the key script runs out.
    template <class Body>
    void run_until_keys_run_out(Body body) {
        EXPECT_THROW(body(), ScriptExhausted);
    }

    HeadlessPlatform headless;
};

}  // namespace prism::testing
