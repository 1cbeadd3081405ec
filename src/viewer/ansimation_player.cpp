/*
 * Plays ANSI art at the pace of a serial line and finds the speed that a file's comments name. The
 * player works out from the clock how many bytes should have arrived, feeds the new ones to the
 * stream and copies its screen to the console, frame by frame. Keys are checked before each frame,
 * and the finished screen goes back to the caller.
 */
#include "viewer/ansimation_player.hpp"

#include <algorithm>
#include <chrono>
#include <regex>

#include "console/console.hpp"
#include "console/keys.hpp"
#include "screen/effects.hpp"

namespace prism {
namespace {

void show_screen(const art::TextArt& screen) {
    set_ice_colours(screen.ice_colours);
    for (int row = 0; row < std::min(screen.height(), screen_rows); ++row) {
        // One row of character and attribute pairs; columns beyond the art's width become black
        // blanks, so nothing old shows there.
        std::string cells(row_bytes, '\0');
        for (int c = 0; c < screen_columns; ++c) {
            const bool inside = c < screen.width;
            cells[static_cast<std::size_t>(2 * c)] = static_cast<char>(inside ? screen.character(row, c) : ' ');
            cells[static_cast<std::size_t>(2 * c + 1)] = static_cast<char>(inside ? screen.attribute(row, c) : 0);
        }
        copy_row(cells, row * row_bytes);
    }
}

}  // namespace

int baud_named_in(const std::vector<std::string>& comments) {
    // The first group is a speed in thousands, the second a plain one: "14.4k bps" gives 14400,
    // "2400 baud" gives 2400. The first line that matches decides.
    static const std::regex speed(R"((\d{1,3}(?:[.,]\d)?)\s*k\s*(?:baud|bps)|(\d{3,6})\s*(?:baud|bps))", std::regex::icase);
    for (const auto& line : comments) {
        std::smatch match;
        if (!std::regex_search(line, match, speed)) continue;
        if (match[2].matched) return std::stoi(match[2].str());
        std::string thousands = match[1].str();
        std::replace(thousands.begin(), thousands.end(), ',', '.');
        return static_cast<int>(std::stod(thousands) * 1000);
    }
    return 0;
}

Played play_ansimation(std::span<const std::uint8_t> art, const art::StreamSetup& setup, int baud) {
    art::AnsiStream stream(setup);
    // At 9600 baud this is 960 bytes a second, or 32 a frame. At 0 nothing would ever fall due.
    const double bytes_a_second = static_cast<double>(baud) / bits_a_byte;
    const auto frame = std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(1)) / ansimation_frames_a_second;
    Platform& line = platform();
    const Clock::time_point start = line.now();
    std::size_t fed = 0;
    Played played;
    Clock::time_point next = start;
    while (fed < art.size() && !stream.ended()) {
        const std::string key = poll_key();
        if (key == key::escape) {
            played.end = PlayEnd::left;
            break;
        }
        if (key == key::space) {
            played.end = PlayEnd::skipped;
            stream.feed(art.subspan(fed));
            fed = art.size();
            break;
        }
        const double seconds = std::chrono::duration<double>(line.now() - start).count();
        // Counted from the start rather than per frame, so rounding does not add up and a late
        // frame catches up: 480 bytes after half a second at 9600.
        const std::size_t due = std::min(art.size(), static_cast<std::size_t>(seconds * bytes_a_second));
        if (due > fed) {
            stream.feed(art.subspan(fed, due - fed));
            fed = due;
        }
        show_screen(stream.art());
        present();
        if (fed == art.size()) break;
        // The next frame's time; when drawing fell behind, from now on.
        next = std::max(next + frame, line.now());
        line.wait_until(next);
    }
    // Reached after Esc as well, so the screen then holds what had been fed so far.
    played.screen = stream.finish();
    show_screen(played.screen);
    return played;
}

}  // namespace prism
