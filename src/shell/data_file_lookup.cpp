#include "shell/data_file_lookup.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "console/console.hpp"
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

namespace {
// What stands in a place under the data file's name when it is no file.
std::string what_is_there(const std::filesystem::path& place) {
    using std::filesystem::file_type;
    std::error_code error;
    const auto found = std::filesystem::status(place, error).type();
    const std::string name = data_file_name;
    switch (found) {
    case file_type::not_found:
    case file_type::none: return {};
    case file_type::directory: return " (" + name + " there is a directory)";
    case file_type::fifo: return " (" + name + " there is a named pipe)";
    case file_type::socket: return " (" + name + " there is a socket)";
    case file_type::block:
    case file_type::character: return " (" + name + " there is a device)";
    default: return " (" + name + " there is no plain file)";
    }
}
}  // namespace

std::string find_data_file() {
    const auto places = data_file_candidates();
    for (const auto& place : places) {
        std::error_code error;
        if (!std::filesystem::is_regular_file(place, error)) continue;
        // Found: it has to be readable too, or the failure comes later and
        // without the file's name.
        const int descriptor = ::open(place.c_str(), O_RDONLY | O_CLOEXEC);
        if (descriptor < 0)
            throw ConsoleFailure("cannot read the issue's data file " + place.string() + ": " + std::strerror(errno));
        ::close(descriptor);
        return place.string();
    }
    std::string message = std::string("cannot find the issue's data file ") + data_file_name + "; looked in:";
    for (const auto& place : places) message += "\n  " + place.parent_path().string() + what_is_there(place);
    throw DataFileMissing(message);
}

}  // namespace prism
