// prism-shot: a picture of a screen of the magazine, or of an art file, made
// headless: the magazine (or the viewer) runs on the test platform with a
// script of keys, and the screen it leaves is written as a PNG in the
// window's font and palette, as UTF-8 text, or as ANSI art with SAUCE.
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "art/artsource.hpp"
#include "console/printable_text.hpp"
#include "console/screen_text.hpp"
#include "console/vga/png_file.hpp"
#include "prism_version.hpp"
#include "shell/failure_report.hpp"
#include "shell/option_parser.hpp"
#include "shot/shot.hpp"
#include "shot/whole_picture.hpp"
#include "viewer/art_file_viewer.hpp"

namespace {

// Makes one output file from the command line by one of two paths. The whole-picture path loads
// the art file and draws it straight to a PNG. The other runs the magazine or viewer headless with
// the scripted keys and writes the final screen as text, ANSI art or PNG. Problems found on the
// way are thrown with an exit status attached, and main alone prints them and returns that status.
constexpr const char* usage = R"(usage: prism-shot [--keys "KEY ..."] [--text | --ans] [FILE] -o OUT
       prism-shot --whole [--columns N] FILE -o OUT.png
Runs the magazine headless (it needs prism.dat, found as prism finds it),
or shows FILE (any art the viewer reads) in the viewer, presses the keys of
the script, and writes the screen it is left on. With --whole it draws
every row and column of FILE into one PNG instead.

  -k, --keys SCRIPT   keys by name, separated by spaces: Enter Esc Space Tab
                      Backspace Up Down Left Right Ctrl-Left Ctrl-Right
                      Home End PgUp PgDn Shift-Tab F1..F12 Alt-A..Alt-Z,
                      or one character
  -o, --output OUT    the file to write ("-" with --text or --ans: stdout)
      --text          the screen as UTF-8 text instead of a PNG
      --ans           the screen as ANSI art with a SAUCE record
      --whole         the whole piece: 8x16 cells (9x16 when the art asks for
                      9-pixel letters, its own font's height when it has one)
      --columns N     the width of a .bin file that does not say its own
      --baud N        play FILE as an ANSImation at N bits a second (it plays
                      to its end on a virtual clock: the last frame)
  -h, --help          show this and leave
  -V, --version       show the version and leave

The PNG is 640x400: the window's 8x16 font and the palette of the moment.
  prism-shot --keys "Space Down Down Down Enter" -o menu.png
  prism-shot piece.ans --keys "PgDn" -o piece.png
  prism-shot --whole wide.xb -o wide.png
Exit status: 0; 1 when FILE, the script's run or OUT fails; 2 for a bad
option or key name, or when prism.dat is not found.
)";

using prism::usage_status;
// Long-only options start at 1000 to stay clear of the letters used as codes for the others.
enum Option : int { text_option = 1000, ans_option, whole_option, columns_option, baud_option };

int whole_number(const char* option, const char* text, long smallest, long largest);

// Thrown from any depth below main. The status tells wrong usage, which also gets the hint about
// --help, from work that failed, which is 1.
struct Failure {
    std::string message;
    int status;
};

// The number must fill the whole argument: strtol stops at the first character it cannot use, so
// "80x" leaves "x" and is refused, as is an empty string. A value too big for long comes back
// clamped to the limit of long and then fails the range test. The bounds have to lie within int,
// or the final cast would change the value.
int whole_number(const char* option, const char* text, long smallest, long largest) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (*text == '\0' || *end != '\0' || value < smallest || value > largest)
        throw Failure{std::string(option) + " takes a whole number from " + std::to_string(smallest) + " to " + std::to_string(largest) +
                          ", not '" + text + "'",
                      usage_status};
    return static_cast<int>(value);
}

void write_text(const std::string& output, const std::string& bytes) {
    if (output == "-") {
        std::cout << bytes << std::flush;
        return;
    }
    // Binary mode keeps line ends and art bytes exactly as they were made, on systems that would
    // translate them.
    std::ofstream out(output, std::ios::binary | std::ios::trunc);
    out << bytes;
    // Closing flushes the buffer, so a full disk may show only now. The stream also remembers a
    // failed open or write, which lets the one test below cover all three.
    out.close();
    if (!out) throw Failure{output + ": cannot write the file", 1};
}

// Returns 0 when the output is written, or after help or version; every failure leaves as an
// exception. Combinations of options are checked before any art is loaded or any key is pressed,
// so wrong usage costs no work and touches no output.
int run(int argc, char** argv) {
    static constexpr prism::OptionEntry options[] = {
        {"keys", 'k', true, 'k'},          {"output", 'o', true, 'o'},
        {"text", 0, false, text_option},   {"ans", 0, false, ans_option},
        {"whole", 0, false, whole_option}, {"columns", 0, true, columns_option},
        {"baud", 0, true, baud_option},    {"help", 'h', false, 'h'},
        {"version", 'V', false, 'V'},
    };
    prism::ParsedArguments parsed;
    try {
        parsed = prism::parse_options(options, {argv + 1, argv + argc});
    } catch (const prism::CommandLineError& e) {
        throw Failure{e.what(), usage_status};
    }
    std::string script, output;
    bool text = false, ansi = false, whole = false;
    // Zero stands for "not given"; the accepted ranges start at 1 and 300, so no value from the
    // command line can be mistaken for it.
    int columns = 0, baud = 0;
    for (const auto& [code, value] : parsed.options) {
        switch (code) {
        // Repeated scripts join up, the added space keeping their keys apart: "Down" and then
        // "Enter" become "Down Enter ".
        case 'k': script += value + " "; break;
        case 'o': output = value; break;
        case text_option: text = true; break;
        case ans_option: ansi = true; break;
        case whole_option: whole = true; break;
        case columns_option: columns = whole_number("--columns", value.c_str(), 1, 65535); break;
        case baud_option: baud = whole_number("--baud", value.c_str(), 300, 115200); break;
        // Leaves at once, so help and version work without an output or any other option.
        case 'h': std::cout << usage; return 0;
        case 'V': std::cout << "prism-shot " << prism_version << "\n"; return 0;
        default: break;
        }
    }
    const std::vector<std::string>& files = parsed.operands;
    if (files.size() > 1) throw Failure{"one FILE at most", usage_status};
    if (output.empty()) throw Failure{"no output: give -o OUT", usage_status};
    if (text && ansi) throw Failure{"--text or --ans, not both", usage_status};
    if (output == "-" && !text && !ansi) throw Failure{"a PNG goes to a file, not stdout", usage_status};
    if (whole) {
        if (files.size() != 1) throw Failure{"--whole draws one FILE", usage_status};
        // Even an empty script leaves the added space behind, so giving --keys at all is refused
        // here.
        if (text || ansi || !script.empty()) throw Failure{"--whole takes no --keys, --text or --ans", usage_status};
        try {
            // Loading and drawing share one try because both kinds of error end the same way, as
            // status 1 with the library's own message.
            prism::shot::write_whole_picture(output, prism::load_art_file(files[0], prism::ArtFileOptions{columns}).art);
        } catch (const prism::art::ArtError& e) {
            throw Failure{e.what(), 1};
        } catch (const prism::vga::PngError& e) {
            throw Failure{e.what(), 1};
        }
        return 0;
    }

    std::vector<std::string> keys;
    try {
        // The script is split before the run, so a misspelt key is reported as wrong usage without
        // starting the magazine.
        keys = prism::shot::keys_of_script(script);
    } catch (const prism::shot::BadKeyName& e) {
        throw Failure{e.what(), usage_status};
    }
    // With no FILE the list is empty and the magazine itself runs; otherwise the viewer shows the
    // file. The screen returned is the one left after the last key.
    const prism::Model screen = prism::shot::run_headless(keys, files, prism::ArtFileOptions{columns, baud});

    if (text) {
        write_text(output, prism::screen_as_trimmed_text(screen.cells));
    } else if (ansi) {
        prism::art::ArtGrid grid;
        grid.width = prism::screen_columns;
        grid.ice_colours = screen.ice_colours;
        // The screen is a flat run of bytes with a character and its attribute side by side, so
        // the index moves one cell at a time. Cells go in row by row, and with the width set above
        // that order alone places them.
        for (std::size_t i = 0; i < screen.cells.size(); i += prism::cell_bytes)
            grid.cells.push_back({screen.cells[i], screen.cells[i + 1], true});
        prism::art::Sauce record;
        // The title is the file name without folder or last extension: "art/piece.ans" becomes
        // "piece".
        record.title = files.empty() ? "Prism Magazine" : std::filesystem::path(files[0]).stem().string();
        record.group = "Prism";
        write_text(output, prism::art::to_ans_file(grid, record));
    } else {
        prism::vga::write_screen_png(output, screen);
    }
    return 0;
}

}  // namespace

// Nothing thrown gets past here, so each failure ends in one printed message and a status. The
// last handler takes whatever the first two do not name, and it has to ask for the report while
// still inside the catch, where the exception is current.
int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const Failure& failure) {
        std::cerr << "prism-shot: " << prism::printable_message(failure.message) << "\n";
        // The hint is kept to wrong usage; it would not help with a file that cannot be read or
        // written.
        if (failure.status == usage_status) std::cerr << "Try 'prism-shot --help' for the options.\n";
        return failure.status;
    } catch (const prism::ProgramEnd& end) {
        // The run failed (run_headless hands its end on).
        std::cerr << "prism-shot: " << prism::printable_message(end.failure) << "\n";
        return end.status;
    } catch (...) {
        // The same statuses as prism's: a missing prism.dat is 2.
        const auto report = prism::report_current_failure();
        std::cerr << "prism-shot: " << prism::printable_message(report.text) << "\n";
        return report.status;
    }
}
