// A platform with no display, for tests: keys come from a script, time is a
// virtual clock that only moves when the program waits (the time of day moves
// with it, from midnight unless set), and everything the program shows or
// sounds is logged for the test to check.
#pragma once

#include <algorithm>

#include <deque>
#include <string>
#include <vector>

#include "console/platform.hpp"

namespace prism {

// Thrown when the program waits for a key and the script has none left: the
// test's run ends there (status 0, no credits), with the screen as the
// script left it.
struct ScriptExhausted : ProgramEnd {};

class HeadlessPlatform : public Platform {
public:
    struct ScrollHint {
        int top, bottom;
        bool up;
        friend bool operator==(const ScrollHint&, const ScrollHint&) = default;
    };
    struct Beep {
        double frequency, ticks;
    };

    // Queue DOS keys. Each call adds one key: one byte, or zero + scan code.
    void push_key(std::string_view key);
    // Queue keys for a run of plain characters, one key a character.
    void type(std::string_view text);
    // A key that arrives only once the virtual clock has reached `at`.
    void push_key_at(Clock::duration at, std::string_view key);
    std::size_t keys_left() const { return keys_.size(); }

    void present(const Model& model) override;
    void scroll_hint(int top, int bottom, bool up) override;
    std::string poll_key() override;
    void wait_for_input() override;
    Clock::time_point now() override { return Clock::time_point{} + elapsed_; }
    void wait_until(Clock::time_point deadline) override;
    Clock::duration time_of_day() override;
    void beep(double frequency, double ticks) override { beeps.push_back({frequency, ticks}); }
    int video_mode() override { return mode; }
    void write_stdout(std::string_view text) override { stdout_text += text; }
    void offer_hot_areas(const HotAreas& areas) override { hot_areas = areas; }
    void place_changed(std::string_view place) override { places.emplace_back(place); }
    void output_closed(const std::string& path) override { closed_outputs.push_back(path); }
    bool card_cell_shapes() override { return true; }  // prism-shot's pictures have them
    int viewer_columns(int art_columns) override { return std::clamp(art_columns, screen_columns, std::max(screen_columns, columns)); }

    Clock::duration elapsed() const { return elapsed_; }
    // From now on the time of day reads `since_midnight`, and runs on with the virtual clock.
    void set_time_of_day(Clock::duration since_midnight);

    // What the program did, in order.
    int mode = 3;
    int columns = screen_columns;  // how wide the art file viewer may show wide art
    std::vector<Model> frames;          // every presented model, when keep_frames
    bool keep_frames = false;
    int presents = 0;
    Model last_presented;
    std::vector<ScrollHint> scrolls;
    std::vector<Clock::duration> waits;  // one entry for every wait_until
    std::vector<Beep> beeps;
    std::string stdout_text;
    std::vector<std::string> closed_outputs;  // the output files put in place, as the page would be handed them
    HotAreas hot_areas;               // what the screen offered last
    std::vector<std::string> places;  // every place the reader reached

private:
    struct ScriptedKey {
        Clock::duration at;
        std::string key;
    };
    std::deque<ScriptedKey> keys_;
    Clock::duration elapsed_{};
    Clock::duration midnight_{};  // the virtual clock's reading at the last midnight
};

}  // namespace prism
