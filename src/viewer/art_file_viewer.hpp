// Art files named on the command line (prism FILE...), each shown full
// screen from row 1, column 1, with the reader's scrolling keys, panning
// over art wider than the screen, one file after the other, and what is
// known of the file (its SAUCE record, format, size) on F1 or Tab.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "art/artsource.hpp"
#include "art/text_art.hpp"

namespace prism {

struct ArtFile {
    std::string name;       // as it was given
    art::TextArt art;       // the cells, at the art's own width
    std::optional<art::Sauce> sauce;
    // A big stream (ANSI, PCBoard, TundraDraw) is read as far as its first
    // screens at first; its bytes wait here until the viewer shows it, so the
    // first screen comes before the whole file is read.
    std::string unread;
    // An ANSImation plays its art (the bytes before SAUCE) at this many bits
    // a second before it is shown still; 0: shown still at once.
    int play_baud = 0;
    std::string animation;
};

struct ArtFileOptions {
    int columns = 0;  // the width of a BinaryText file without SAUCE (0: guessed)
    int baud = 0;     // play ANSI files at this line speed (0: only ANSImations, at theirs)
};

// Reads one file of any format the readers know, decided by its content
// (a .scr by its name). Throws art::ArtError, whose what() names the file,
// when it is missing or unreadable.
ArtFile load_art_file(const std::filesystem::path& path, const ArtFileOptions& options = {});

// Shows the files in turn on the console: Enter or Space goes on to the
// next file, Esc leaves; returns after the last file or on Esc.
void view_art_files(std::vector<ArtFile>& files);

// Reads the rest of a file whose first screens only were read.
void finish_reading(ArtFile& file);

}  // namespace prism
