// The console's keyboard: polling, waiting, and the line input.
#include "console/console.hpp"
#include "console/console_state.hpp"

#include <utility>

#include "console/keys.hpp"

namespace prism {

using detail::console_state;

std::string upper_case(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

void offer_hot_areas(HotAreas areas) {
    auto& state = console_state();
    if (areas == state.hot_areas) return;
    state.hot_areas = std::move(areas);
    platform().offer_hot_areas(state.hot_areas);
}

const HotAreas& offered_hot_areas() { return console_state().hot_areas; }

HotAreas any_key_areas() {
    HotAreas areas;
    areas.tap = std::string(key::enter);
    return areas;
}

void set_place(std::string_view place) {
    auto& state = console_state();
    if (place == state.place) return;
    state.place = std::string(place);
    platform().place_changed(state.place);
}

const std::string& current_place_name() { return console_state().place; }

// A key taken means the screen moves on: what it offered the pointer is stale.
static std::string taken(std::string key) {
    if (!key.empty() && !console_state().hot_areas.empty()) offer_hot_areas({});
    return key;
}

std::string poll_key() {
    auto& state = console_state();
    if (!state.pending_scan.empty()) return std::exchange(state.pending_scan, {});
    return taken(platform().poll_key());
}

// Block until the platform has a key, presenting the screen first.
static std::string take_key() {
    present();
    for (;;) {
        auto key = platform().poll_key();
        if (!key.empty()) return taken(std::move(key));
        platform().wait_for_input();
    }
}

std::string wait_key() {
    auto& state = console_state();
    if (!state.pending_scan.empty()) return std::exchange(state.pending_scan, {});
    auto key = take_key();
    if (key.size() > 1) state.pending_scan = key.substr(1);
    return key.substr(0, 1);
}

// The next whole key as typed.
static std::string next_raw_key() {
    auto& state = console_state();
    if (!state.pending_scan.empty()) return std::exchange(state.pending_scan, {});
    return take_key();
}

std::string next_key() { return upper_case(next_raw_key()); }

void wait_any_key() {
    offer_hot_areas(any_key_areas());
    (void)next_key();
}

std::string input_line() {
    constexpr std::size_t longest_line = 255;
    HotAreas typing;
    typing.text_entry = true;
    for (;;) {
        std::string line;
        for (;;) {
            offer_hot_areas(typing);
            const auto key = next_raw_key();
            if (key.size() != 1) continue;  // extended keys are not text
            const auto c = static_cast<unsigned char>(key[0]);
            if (c == '\r') break;
            if (c == '\b') {
                if (line.empty()) continue;
                line.pop_back();
                // Rub out the echoed character and stand on its cell.
                int row = cursor_row(), column = cursor_column();
                if (column > 1) {
                    --column;
                } else if (row > 1) {
                    --row;
                    column = screen_columns;
                }
                locate(row, column);
                print(" ");
                locate(row, column);
                continue;
            }
            if (c < 32 || line.size() >= longest_line) continue;
            line.push_back(static_cast<char>(c));
            print(key);
        }
        // A line input reads one item; a comma would start a second one.
        print("", newline);
        if (line.find(',') == std::string::npos) return line;
        print("Redo from start", newline);
    }
}

}  // namespace prism
