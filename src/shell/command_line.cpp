// The shared option parser reads the line; here are both programs' options,
// their values and their usage texts.
#include "shell/command_line.hpp"

#include <array>
#include <charconv>
#include <iostream>
#include <span>
#include <string_view>

#include "console/printable_text.hpp"
#include "prism_version.hpp"

namespace prism {
namespace {

// The codes tie the option tables to the switch in parse_command_line. An option with a short
// letter has that letter as its code; the long-only ones count up from 1000 (columns is 1001,
// idle_minutes 1007), far above any letter, so the two kinds cannot clash.
enum OptionCode : int {
    help = 'h',
    version = 'V',
    colours = 'c',
    fullscreen = 'f',
    scale = 's',
    cp437 = 1000,
    columns,
    baud,
    utf8,
    door,
    telnet,
    forms,
    idle_minutes,
};

// A row holds the long name, the short letter or 0, whether the option takes a value, and the
// code. The spellings colours and colors share one code and so end in the same case of the switch.
constexpr OptionEntry terminal_options[] = {
    {"help", 'h', false, help},
    {"version", 'V', false, version},
    {"colours", 'c', true, colours},
    {"colors", 0, true, colours},
    {"cp437", 0, false, cp437},
    {"utf8", 0, false, utf8},
    {"columns", 0, true, columns},
    {"baud", 0, true, baud},
    {"door", 0, true, door},
    {"telnet", 0, false, telnet},
    {"forms", 0, true, forms},
    {"idle-minutes", 0, true, idle_minutes},
};

// The colour and caller options have no row here, so for the window program those fields of
// CommandLine keep their defaults and check_combinations has nothing to refuse.
constexpr OptionEntry window_options[] = {
    {"help", 'h', false, help},
    {"version", 'V', false, version},
    {"fullscreen", 'f', false, fullscreen},
    {"scale", 's', true, scale},
    {"columns", 0, true, columns},
    {"baud", 0, true, baud},
};

struct ColourName {
    std::string_view name;
    ColourChoice choice;
};
// The names are compared as text, not as numbers, and must match exactly: 256 gives xterm256,
// while 0256 or Palette is refused.
constexpr std::array<ColourName, 4> colour_names = {{
    {"palette", ColourChoice::palette},
    {"truecolor", ColourChoice::truecolor},
    {"256", ColourChoice::xterm256},
    {"16", ColourChoice::ansi16},
}};

ColourChoice colour_choice(std::string_view name) {
    for (const auto& entry : colour_names)
        if (entry.name == name) return entry.choice;
    throw CommandLineError("--colours takes palette, truecolor, 256 or 16, not '" + std::string(name) + "'");
}

// The whole text must be one decimal number, and both limits are themselves allowed. from_chars
// skips no leading spaces and takes no plus sign, so those are refused too.
int whole_number(std::string_view option, std::string_view text, int smallest, int largest) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Taking --baud as the example: 9600x leaves end before the end of the text, an empty text or
    // a number too big for int sets error, and 299 falls below the smallest value.
    if (error != std::errc{} || end != text.data() + text.size() || value < smallest || value > largest)
        throw CommandLineError(std::string(option) + " takes a whole number from " + std::to_string(smallest) + " to " +
                               std::to_string(largest) + ", not '" + std::string(text) + "'");
    return value;
}

// The options that only make sense together, or not at all.
void check_combinations(const CommandLine& line) {
    // An empty door_file stands for no --door; parse_command_line refuses an empty name so that
    // this test can be relied on.
    const bool caller = !line.door_file.empty() || line.telnet;
    if (!line.door_file.empty() && line.telnet) throw CommandLineError("--door and --telnet cannot be used together");
    if (caller && !line.files.empty()) throw CommandLineError("--door and --telnet show the magazine, not FILEs");
    if (line.idle_minutes && !caller) throw CommandLineError("--idle-minutes is for a caller: use it with --door or --telnet");
    // colours is an optional, so this asks whether the option was given at all; even palette, the
    // first value of the enum, counts.
    if (caller && (line.colours || line.cp437 || line.utf8))
        throw CommandLineError("--colours, --cp437 and --utf8 are for a terminal of one's own: a caller's terminal decides them");
}

}  // namespace

// Only a CommandLineError is turned into a status here; other exceptions go on to the caller. argv
// must hold the program's name, since the arguments are taken from argv + 1.
std::optional<int> read_command_line(Program program, int argc, char** argv, CommandLine& line) {
    try {
        // When parsing throws, the assignment does not happen and the caller's line keeps what it
        // held before.
        line = parse_command_line(program, {argv + 1, argv + argc});
    } catch (const CommandLineError& e) {
        // The message can quote the user's own argument, so it goes through printable_message
        // before it reaches the terminal.
        std::cerr << program_name(program) << ": " << printable_message(e.what()) << "\nTry '" << program_name(program)
                  << " --help' for the options.\n";
        return usage_status;
    }
    // Reached only when the whole line was accepted: --help together with --baud 5 gives the
    // error, not the help. With both --help and --version, the help wins.
    if (line.help) {
        std::cout << usage_text(program);
        return 0;
    }
    if (line.version) {
        std::cout << version_text(program);
        return 0;
    }
    // An empty optional means go on. A status of 0 is a filled one, so callers must test whether
    // there is a value, not whether it is zero.
    return std::nullopt;
}

const char* program_name(Program program) { return program == Program::terminal ? "prism" : "prism-window"; }

CommandLine parse_command_line(Program program, const std::vector<std::string>& arguments) {
    // Both branches name the span type because the two tables have different lengths, and the
    // conditional needs one common type.
    const std::span<const OptionEntry> entries =
        program == Program::terminal ? std::span<const OptionEntry>(terminal_options) : std::span<const OptionEntry>(window_options);
    const ParsedArguments parsed = parse_options(entries, arguments);
    CommandLine line;
    // The options are applied one after the other, so when a code occurs twice the later value
    // replaces the earlier one.
    for (const auto& [code, value] : parsed.options) {
        switch (code) {
        case help: line.help = true; break;
        case version: line.version = true; break;
        case colours: line.colours = colour_choice(value); break;
        case cp437: line.cp437 = true; break;
        case utf8: line.utf8 = true; break;
        case fullscreen: line.fullscreen = true; break;
        // The lower limit of 1 keeps 0 free to mean that no scale was given; --columns below
        // follows the same rule.
        case scale: line.scale = whole_number("--scale", value, 1, largest_scale); break;
        case columns: line.columns = whole_number("--columns", value, 1, largest_columns); break;
        case baud: line.baud = whole_number("--baud", value, smallest_baud, largest_baud); break;
        case door:
            if (value.empty()) throw CommandLineError("--door needs the drop file's name");
            line.door_file = value;
            break;
        case telnet: line.telnet = true; break;
        case forms:
            // An empty forms_folder already means the usual place, so an empty value would be
            // silently taken as no option.
            if (value.empty()) throw CommandLineError("--forms needs a folder");
            line.forms_folder = value;
            break;
        case idle_minutes: line.idle_minutes = whole_number("--idle-minutes", value, 1, most_idle_minutes); break;
        default: break;
        }
    }
    // Checked once all options are read, so their order on the line does not matter, and before
    // the caller rules, so this message comes first.
    if (line.cp437 && line.utf8) throw CommandLineError("--cp437 and --utf8 cannot go together");
    // The files must be stored before check_combinations runs, because it refuses them next to
    // --door or --telnet.
    line.files = parsed.operands;
    check_combinations(line);
    return line;
}

// The limits in these texts are typed by hand. A change to smallest_baud, largest_baud or
// largest_scale, or to an option table, has to be repeated here.
std::string usage_text(Program program) {
    if (program == Program::terminal)
        return R"(usage: prism [OPTION]... [FILE]...
Prism Magazine in this terminal: the intro, the menus, the texts, the
gallery and the forms. With FILEs (ANSI, text, PCBoard, BIN, XBin, ADF,
iCEDraw, TundraDraw, .scr) it shows each file full screen instead, one after
the other.

  -c, --colours MODE  palette, truecolor, 256 or 16; without it the terminal
                      is asked for its palette, then COLORTERM and TERM decide
      --cp437         send raw code page 437 bytes, for BBS-style terminals
                      (SyncTERM, NetRunner) that show them as the PC did
      --utf8          send UTF-8 whatever the locale says; without it and
                      without --cp437, a locale that does not name UTF-8
                      has the terminal asked whether it takes UTF-8
      --columns N     the width of a .bin file that does not say its own
      --baud N        play the FILEs as they would arrive at N bits a second
                      (ANSImation; 300 to 115200)
      --door FILE     run as a BBS door: the caller is on standard input and
                      output, FILE is the board's DOOR32.SYS or DOOR.SYS
      --telnet        serve one telnet caller on standard input and output,
                      as inetd or a systemd socket unit hands them over
      --forms DIR     write the application forms in DIR; with --door or
                      --telnet a caller's file never replaces another's
                      (without it: a door's node folder, nodeN, or telnet's
                      current folder)
      --idle-minutes N  with --door or --telnet: drop a caller after N
                      minutes without a key (telnet: 15 unless given)
  -h, --help          show this and leave
  -V, --version       show the version and leave

Keys with FILEs: Up/Down, PgUp/PgDn, Home/End scroll; Left/Right pan wide
art (Ctrl or Shift a screen); Enter or Space the next file; F1 or Tab what
is known of the file; Esc leaves (Space skips an ANSImation to its end).
The magazine's own keys are in its help pages (F1), in prism(1) and in the
README.
Exit status: 0, also when a caller hangs up, is idle too long or runs out
of time; 1 when a FILE, the terminal or the drop file fails; 2 for a bad
option or when prism.dat is not found; 130 after Ctrl-C.
)";
    // This text needs the same care for --scale (1 to 16) and --baud (300 to 115200), and it lists
    // just the rows of window_options.
    return R"(usage: prism-window [OPTION]... [FILE]...
Prism Magazine in a window with the VGA card's look. With FILEs (ANSI,
text, PCBoard, BIN, XBin, ADF, iCEDraw, TundraDraw, .scr) it shows each file
full screen instead, one after the other.

  -f, --fullscreen    start full screen
  -s, --scale N       the window N times 640x400 (1 to 16)
      --columns N     the width of a .bin file that does not say its own
      --baud N        play the FILEs as they would arrive at N bits a second
                      (ANSImation; 300 to 115200)
  -h, --help          show this and leave
  -V, --version       show the version and leave

F11 or Alt-Enter switches between the window and the full screen; F12 saves
a picture of the screen (prism-YYYYMMDD-HHMMSS.png) in the current folder.
Keys with FILEs: Up/Down, PgUp/PgDn, Home/End scroll; Left/Right pan wide
art (Ctrl or Shift a screen); Enter or Space the next file; F1 or Tab what
is known of the file; Esc leaves (Space skips an ANSImation to its end).
Exit status: 0; 1 when a FILE or the window fails; 2 for a bad option or
when prism.dat is not found; 130 after Ctrl-C.
)";
}

std::string version_text(Program program) { return std::string(program_name(program)) + " " + prism_version + "\n"; }

}  // namespace prism
