#include "shell/data_file_lookup.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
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
std::string what_is_there(files::Standing found) {
    using files::Standing;
    const std::string name = data_file_name;
    switch (found) {
    case Standing::absent: return {};
    case Standing::folder: return " (" + name + " there is a directory)";
    case Standing::named_pipe: return " (" + name + " there is a named pipe)";
    case Standing::socket: return " (" + name + " there is a socket)";
    case Standing::device: return " (" + name + " there is a device)";
    default: return " (" + name + " there is no plain file)";
    }
}

std::optional<OpenedDataFile>& held_data_file() {
    static std::optional<OpenedDataFile> held;
    return held;
}

}  // namespace

OpenedDataFile find_data_file() {
    const auto places = data_file_candidates();
    std::vector<files::Standing> found(places.size(), files::Standing::absent);
    for (std::size_t i = 0; i < places.size(); ++i) {
        // One read-only opening, and what it opened is looked at: no look
        // first that the file could change after. O_NONBLOCK: a named pipe
        // is not waited on.
        files::Descriptor file{::open(places[i].c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
        if (!file) {
            if (errno == ENOENT || errno == ENOTDIR) continue;
            throw ConsoleFailure("cannot read the issue's data file " + places[i].string() + ": " + std::strerror(errno));
        }
        struct stat info {};
        if (::fstat(file.get(), &info) != 0)
            throw ConsoleFailure("cannot read the issue's data file " + places[i].string() + ": " + std::strerror(errno));
        found[i] = files::standing_of(info);
        if (S_ISREG(info.st_mode)) return {places[i].string(), std::move(file)};
    }
    std::string message = std::string("cannot find the issue's data file ") + data_file_name + "; looked in:";
    for (std::size_t i = 0; i < places.size(); ++i) message += "\n  " + places[i].parent_path().string() + what_is_there(found[i]);
    throw DataFileMissing(message);
}

void open_data_file() {
    if (!held_data_file()) held_data_file() = find_data_file();
}

OpenedDataFile take_data_file() {
    open_data_file();
    OpenedDataFile taken = std::move(*held_data_file());
    held_data_file().reset();
    return taken;
}

}  // namespace prism
