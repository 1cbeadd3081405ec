// The command line of prism and prism-window, read by one parser: the
// options each program takes, its usage and version texts.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "shell/option_parser.hpp"

namespace prism {

enum class Program { terminal, window };  // prism, prism-window

// How the terminal program shows colours, when the user says so.
enum class ColourChoice { palette, truecolor, xterm256, ansi16 };

struct CommandLine {
    bool help = false;
    bool version = false;
    std::optional<ColourChoice> colours;  // empty: asked of the terminal and the environment
    bool cp437 = false;                    // raw code page 437 bytes, for BBS terminals
    bool utf8 = false;                     // UTF-8 whatever the locale says
    bool fullscreen = false;
    int scale = 0;                         // 0: the window picks one
    int columns = 0;                       // the width of a .bin without SAUCE; 0: guessed
    int baud = 0;                          // play the files at this line speed; 0: as they are
    std::vector<std::string> files;        // art to show instead of the magazine
    // A caller on standard input and output instead of a terminal: a BBS
    // door with its drop file, or a telnet connection.
    std::string door_file;
    bool telnet = false;
    std::string forms_folder;              // where the forms go; empty: the usual place
    std::optional<int> idle_minutes;       // a caller with no key for this long is dropped
};

inline constexpr int largest_scale = 16;
inline constexpr int largest_columns = 65535;
inline constexpr int smallest_baud = 300;
inline constexpr int largest_baud = 115200;
inline constexpr int most_idle_minutes = 24 * 60;

// argv[0] is passed over; the arguments are not changed.
CommandLine parse_command_line(Program program, const std::vector<std::string>& arguments);

// The command line as both programs start with it: a bad one is reported on
// stderr, --help and --version are answered on stdout; then the status to
// leave with is returned, and otherwise nothing (the program goes on with
// `line`).
std::optional<int> read_command_line(Program program, int argc, char** argv, CommandLine& line);

const char* program_name(Program program);
std::string usage_text(Program program);
std::string version_text(Program program);  // "prism 1.0\n"

}  // namespace prism
