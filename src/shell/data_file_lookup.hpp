// Where prism.dat is found: the current directory first, then beside the
// program, then the installed data folder.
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

std::vector<std::filesystem::path> data_file_candidates();
std::string find_data_file();

}  // namespace prism
