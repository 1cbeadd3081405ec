#include "shell/data_file_lookup.hpp"

#include <unistd.h>

#include <system_error>

#include "reading/data_file.hpp"

#ifndef PRISM_DATA_DIR
#define PRISM_DATA_DIR "/usr/local/share/prism"
#endif

namespace prism {

std::vector<std::filesystem::path> data_file_candidates() {
    std::vector<std::filesystem::path> places{std::filesystem::current_path() / data_file_name};
    std::error_code error;
    const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) places.push_back(program.parent_path() / data_file_name);
    places.push_back(std::filesystem::path(PRISM_DATA_DIR) / data_file_name);
    return places;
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
