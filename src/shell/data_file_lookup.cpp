#include "shell/data_file_lookup.hpp"

#include <unistd.h>

#include <system_error>

#include "reading/data_file.hpp"

// The installed data folder as seen from the installed program's folder
// ("../share/prism"): an installed tree can be moved or installed under
// any prefix, so no absolute path is compiled in.
#ifndef PRISM_DATA_FROM_PROGRAM
#define PRISM_DATA_FROM_PROGRAM "../share/prism"
#endif

namespace prism {

std::vector<std::filesystem::path> data_file_candidates(const std::filesystem::path& program) {
    std::vector<std::filesystem::path> places{std::filesystem::current_path() / data_file_name};
    if (!program.empty()) {
        const auto folder = program.parent_path();
        places.push_back(folder / data_file_name);
        places.push_back((folder / PRISM_DATA_FROM_PROGRAM).lexically_normal() / data_file_name);
    }
    return places;
}

std::vector<std::filesystem::path> data_file_candidates() {
    std::error_code error;
    const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    return data_file_candidates(error ? std::filesystem::path{} : program);
}

std::string find_data_file() {
    const auto places = data_file_candidates();
    for (const auto& place : places) {
        std::error_code error;
        if (std::filesystem::is_regular_file(place, error)) return place.string();
    }
    std::string message = std::string("cannot find the issue's data file ") + data_file_name + "; looked in:";
    for (const auto& place : places) message += "\n  " + place.parent_path().string();
    throw DataFileMissing(message);
}

}  // namespace prism
