// Art files named on the command line (prism FILE...), each shown full
// screen from row 1, column 1, with the reader's scrolling keys, one file
// after the other, and its SAUCE record on F1 or Tab.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "art/artsource.hpp"

namespace prism {

struct ArtFile {
    std::string name;                   // as it was given
    std::vector<art::ScreenRow> rows;   // from the top of the art, 80 cells each
    bool ice_colours = false;           // the SAUCE flag, or ESC[?33h in the file
    std::optional<art::Sauce> sauce;
};

// Reads and imports one .ans, .bin or .scr file. Throws art::ArtError, whose
// what() names the file, when it is missing, unreadable or not art we know.
ArtFile load_art_file(const std::filesystem::path& path);

// Shows the files in turn on the console: Enter or Space goes on to the
// next file, Esc leaves; returns after the last file or on Esc.
void view_art_files(const std::vector<ArtFile>& files);

}  // namespace prism
