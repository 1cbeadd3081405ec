// ANSImation: an ANSI file played as it arrived over a modem line, N bits a
// second and ten bits a byte (a start bit, eight data bits, a stop bit), on
// a screen of fixed size, paced by the platform's clock.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "art/ansi_stream.hpp"

namespace prism {

inline constexpr int bits_a_byte = 10;
// The speed a file marked as an ANSImation plays at when neither the command
// line nor its SAUCE comments name one.
inline constexpr int default_ansimation_baud = 9600;
// How often the screen is drawn while the bytes arrive.
inline constexpr int ansimation_frames_a_second = 30;

// The line speed a file's SAUCE comments name ("made for 2400 baud",
// "14.4k bps"), or 0.
int baud_named_in(const std::vector<std::string>& comments);

enum class PlayEnd { played, skipped, left };
struct Played {
    PlayEnd end = PlayEnd::played;
    art::TextArt screen;  // the screen the art left
};

// Plays `art` onto the console's screen at `baud`: Space draws the rest at
// once, Esc leaves at once. Waits with the platform's paced wait, never busy.
Played play_ansimation(std::span<const std::uint8_t> art, const art::StreamSetup& setup, int baud);

}  // namespace prism
