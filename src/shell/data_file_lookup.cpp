#include "shell/data_file_lookup.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "console/console.hpp"
#include "reading/data_file.hpp"

// The installed data folder as seen from the installed program's folder
// ("../share/prism"): an installed tree can be moved or installed under
// any prefix, so no absolute path is compiled in.
#ifndef PRISM_DATA_FROM_PROGRAM
#define PRISM_DATA_FROM_PROGRAM "../share/prism"
#endif

namespace prism {

std::vector<std::filesystem::path> data_file_candidates(const std::filesystem::path& program) {
    std::vector<std::filesystem::path> places{(std::filesystem::current_path() / data_file_name).lexically_normal()};
    // A place named twice (the program run from its own folder) is looked in once.
    const auto add = [&](const std::filesystem::path& place) {
        const auto normal = place.lexically_normal();
        if (std::find(places.begin(), places.end(), normal) == places.end()) places.push_back(normal);
    };
    if (!program.empty()) {
        const auto folder = program.parent_path();
        add(folder / data_file_name);
        add(folder / PRISM_DATA_FROM_PROGRAM / data_file_name);
    }
    return places;
}

std::vector<std::filesystem::path> data_file_candidates() {
    std::error_code error;
    const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    return data_file_candidates(error ? std::filesystem::path{} : program);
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
