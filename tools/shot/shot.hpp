// prism-shot's work, as a library for the tests: key names read from a
// script, the magazine or an art file run headless, the screen it leaves.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "console/platform.hpp"
#include "viewer/art_file_viewer.hpp"

namespace prism::shot {

class BadKeyName : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "Space Down Enter F1 Esc PgDn Alt-B y": names separated by spaces, read
// without regard to case; one character stands for itself. Gives the DOS
// keys the platform would deliver.
std::vector<std::string> keys_of_script(std::string_view script);

// Runs the magazine (no files) or the viewer (files) on the headless
// platform with the keys, until it waits for a key the script does not have
// or ends; gives the screen as last shown. `options` is how the files are
// read (--columns, --baud): an ANSImation plays to its end on the virtual
// clock, so the screen is its last frame. A run that fails throws its
// ProgramEnd (the failure and its status); a file or prism.dat that cannot
// be had throws as what_to_show does.
Model run_headless(const std::vector<std::string>& keys, const std::vector<std::string>& files, const ArtFileOptions& options = {});

}  // namespace prism::shot
