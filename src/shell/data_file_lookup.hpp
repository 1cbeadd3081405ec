// Where prism.dat is found: the current directory first, then beside the
// program, then the installed data folder next to the program's own
// (../share/prism from its bin folder).
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "console/safe_files.hpp"

namespace prism {

// Start-up fails with this when no prism.dat is found; what() names the
// file and every place it was looked for.
class DataFileMissing : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The places in order, for the program at `program` (empty: the current directory only).
std::vector<std::filesystem::path> data_file_candidates(const std::filesystem::path& program);
std::vector<std::filesystem::path> data_file_candidates();  // for this very program

// prism.dat, opened read-only: the first place where it is a plain file.
// Throws DataFileMissing when there is none (naming what stands in each
// place instead), ConsoleFailure when one is there but cannot be read.
struct OpenedDataFile {
    std::string path;
    files::Descriptor descriptor;
};
OpenedDataFile find_data_file();

// The run opens prism.dat once: the programs call open_data_file before they
// take the screen, so that a missing or unreadable file is all the user
// sees, and run_magazine reads through that same opening (take_data_file;
// it opens the file itself when nobody did).
void open_data_file();
OpenedDataFile take_data_file();

}  // namespace prism
