// Where prism.dat is found: the current directory first, then beside the
// program, then the installed data folder next to the program's own
// (../share/prism from its bin folder).
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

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
std::string find_data_file();

}  // namespace prism
