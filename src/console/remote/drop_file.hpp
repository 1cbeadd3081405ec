// The drop file a BBS writes before it starts a door: who is calling, how
// long they may stay, what their terminal speaks and how fast the line is.
// DOOR32.SYS (11 lines) and the older DOOR.SYS (52 lines) are read; which
// one a file is comes from its first line, not its name.
#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace prism::remote {

enum class Emulation { ascii, ansi, avatar, rip, max_graphics };

struct DropFile {
    std::string handle;         // the caller's alias (their real name when the board gives no alias)
    int minutes_left = 0;       // time left this call
    Emulation emulation = Emulation::ansi;
    long bits_per_second = 0;   // 0: a local or unknown line
    int node = 1;
};

class DropFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads the drop file's text; throws DropFileError naming the line at fault.
DropFile parse_drop_file(std::string_view text);

// Reads the file at `path` (a regular file of at most 64 KiB) and parses it.
DropFile read_drop_file(const std::filesystem::path& path);

}  // namespace prism::remote
