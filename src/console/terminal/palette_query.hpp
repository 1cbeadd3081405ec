// Asking the terminal for its 16 palette entries (OSC 4;n;?), so that palette
// mode can reprogram them and put exactly those colours back at the end.
#pragma once

#include <array>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace prism::terminal {

inline constexpr int palette_entries = 16;

// Each entry's colour as the terminal wrote it ("rgb:ffff/0000/0000"), kept
// as text: handing it back unchanged restores it exactly.
using PaletteColours = std::array<std::string, palette_entries>;

// The 16 questions, then a device-attributes request (CSI c), which every
// terminal answers: its answer after none for the palette means "no".
std::string palette_query();

// The terminal's answers, read in whatever pieces they arrive.
class PaletteReplies {
public:
    void feed(std::string_view bytes);
    // Every entry has answered, or the device attributes have (no more will).
    bool finished() const;
    // All 16 entries, when all answered.
    std::optional<PaletteColours> palette() const;
    // Bytes that were not replies (keys typed meanwhile), in order; an
    // unfinished sequence at the end counts as such.
    std::string other_bytes() const;

private:
    std::array<std::optional<std::string>, palette_entries> colours_;
    bool attributes_seen_ = false;
    std::string other_, unread_;
};

// Writes the query and reads for at most `timeout`. Bytes that were no reply
// go to `other_input`.
std::optional<PaletteColours> query_palette(int input_fd, int output_fd, std::chrono::milliseconds timeout,
                                          std::string& other_input);

// Puts the entries back.
std::string palette_restore(const PaletteColours& colours);

}  // namespace prism::terminal
