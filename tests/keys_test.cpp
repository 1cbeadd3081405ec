// The magazine's key names are made from the BIOS codes: each must come out
// as the bytes the old keyboard handler delivered.
#include <gtest/gtest.h>

#include "console/keys.hpp"

namespace prism {
namespace {

using namespace std::string_view_literals;

TEST(KeyNames, AreTheBiosBytes) {
    const struct {
        std::string_view name, key, bytes;
    } cases[] = {
        {"enter", key::enter, "\r"sv},       {"escape", key::escape, "\x1b"sv},  {"space", key::space, " "sv},
        {"backspace", key::backspace, "\b"sv}, {"tab", key::tab, "\t"sv},        {"up", key::up, "\0H"sv},
        {"down", key::down, "\0P"sv},        {"left", key::left, "\0K"sv},       {"right", key::right, "\0M"sv},
        {"home", key::home, "\0G"sv},        {"end", key::end, "\0O"sv},         {"page up", key::page_up, "\0I"sv},
        {"page down", key::page_down, "\0Q"sv}, {"F1", key::f1, "\0;"sv},        {"F2", key::f2, "\0<"sv},
        {"F3", key::f3, "\0="sv},            {"Alt-B", key::alt_b, "\0" "0"sv},  {"Alt-V", key::alt_v, "\0/"sv},
        {"Alt-D", key::alt_d, "\0 "sv},      {"Ctrl-C", key::interrupt, "\x03"sv},
    };
    for (const auto& c : cases) EXPECT_EQ(c.key, c.bytes) << c.name;
}

}  // namespace
}  // namespace prism
