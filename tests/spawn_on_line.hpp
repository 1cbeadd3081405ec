// Starting a program the way a board or inetd does: its standard input and
// output are the caller's line, in a session of its own, with standard
// error into a file. For the tests and benchmarks that run prism as a door
// or a telnet service.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace prism::testing {

// Runs `arguments` (the program first) with `line_fd` as its standard input
// and output and `errors` as its standard error, in `folder` (when given).
// Throws std::runtime_error when it cannot be started.
inline pid_t spawn_on_line(std::vector<std::string> arguments, int line_fd, const std::filesystem::path& errors,
                           const std::filesystem::path& folder = {}) {
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, line_fd, 0);
    posix_spawn_file_actions_adddup2(&actions, line_fd, 1);
    posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    pid_t pid = -1;
    const int failed = posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (failed != 0) throw std::runtime_error("cannot start " + arguments[0] + ": " + std::strerror(failed));
    return pid;
}

}  // namespace prism::testing
