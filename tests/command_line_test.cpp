// The command line of prism and prism-window: what each program takes, how
// values are checked, and what a bad line says.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/command_line.hpp"

namespace prism {
namespace {

using Arguments = std::vector<std::string>;

// One row of the accepted table: parsing `arguments` for `program` must give the same fields as
// `expected`. `what` is only the label printed when a check fails and takes no part in the
// comparison.
struct Accepted {
    const char* what;
    Program program;
    Arguments arguments;
    CommandLine expected;
};

// Starts from a default CommandLine and applies one change, so a row states only what its
// arguments alter. The fields it leaves out are still compared, against their defaults: the --help
// row also requires that no file, scale or colour choice appears. The `auto` parameter lets each
// row pass its own lambda.
CommandLine with(auto change) {
    CommandLine line;
    change(line);
    return line;
}

// The rows cover the ways a value can be attached: as the next argument (--scale 3), after an
// equals sign (--baud=2400) and glued to a short letter (-s16). They also fix the upper limits
// that must still pass, 16 for --scale and 1440 for --idle-minutes; the refused table holds the
// values just outside, such as 17 and 0.
TEST(CommandLine, AcceptedLines) {
    const Accepted cases[] = {
        {"nothing: the magazine", Program::terminal, {}, {}},
        {"--help", Program::terminal, {"--help"}, with([](auto& l) { l.help = true; })},
        {"-h", Program::window, {"-h"}, with([](auto& l) { l.help = true; })},
        {"--version", Program::terminal, {"--version"}, with([](auto& l) { l.version = true; })},
        {"-V", Program::window, {"-V"}, with([](auto& l) { l.version = true; })},
        {"--colours palette", Program::terminal, {"--colours", "palette"}, with([](auto& l) { l.colours = ColourChoice::palette; })},
        {"--colours=truecolor", Program::terminal, {"--colours=truecolor"}, with([](auto& l) { l.colours = ColourChoice::truecolor; })},
        {"--colors 256", Program::terminal, {"--colors", "256"}, with([](auto& l) { l.colours = ColourChoice::xterm256; })},
        {"-c16", Program::terminal, {"-c16"}, with([](auto& l) { l.colours = ColourChoice::ansi16; })},
        {"an abbreviation", Program::terminal, {"--colo", "16"}, with([](auto& l) { l.colours = ColourChoice::ansi16; })},
        {"--cp437", Program::terminal, {"--cp437"}, with([](auto& l) { l.cp437 = true; })},
        {"--utf8", Program::terminal, {"--utf8"}, with([](auto& l) { l.utf8 = true; })},
        {"files around an option", Program::terminal, {"a.ans", "--cp437", "b.bin"},
         with([](auto& l) { l.cp437 = true; l.files = {"a.ans", "b.bin"}; })},
        {"-- ends the options", Program::terminal, {"--", "--help", "-x.ans"}, with([](auto& l) { l.files = {"--help", "-x.ans"}; })},
        {"--fullscreen --scale 3", Program::window, {"--fullscreen", "--scale", "3"},
         with([](auto& l) { l.fullscreen = true; l.scale = 3; })},
        {"-f -s16", Program::window, {"-f", "-s16"}, with([](auto& l) { l.fullscreen = true; l.scale = 16; })},
        {"window files", Program::window, {"piece.scr"}, with([](auto& l) { l.files = {"piece.scr"}; })},
        {"--columns for a .bin", Program::terminal, {"--columns", "160", "wide.bin"},
         with([](auto& l) { l.columns = 160; l.files = {"wide.bin"}; })},
        {"--baud in the window", Program::window, {"--baud=2400", "anim.ans"}, with([](auto& l) { l.baud = 2400; l.files = {"anim.ans"}; })},
        {"--door", Program::terminal, {"--door", "/bbs/node3/door32.sys"}, with([](auto& l) { l.door_file = "/bbs/node3/door32.sys"; })},
        {"--door with forms and an idle time", Program::terminal, {"--door=DOOR.SYS", "--forms", "f", "--idle-minutes", "5"},
         with([](auto& l) { l.door_file = "DOOR.SYS"; l.forms_folder = "f"; l.idle_minutes = 5; })},
        {"--telnet", Program::terminal, {"--telnet", "--idle-minutes=1440"}, with([](auto& l) { l.telnet = true; l.idle_minutes = 1440; })},
        {"--forms alone", Program::terminal, {"--forms", "applications"}, with([](auto& l) { l.forms_folder = "applications"; })},
    };
    for (const auto& c : cases) {
        // The checks below are shared by every row, so a failing line number alone would not tell
        // which row broke; the trace adds its label.
        SCOPED_TRACE(c.what);
        // A refusal here is an exception that leaves the whole test body, so the rows after it are
        // not checked in that run.
        const CommandLine got = parse_command_line(c.program, c.arguments);
        // The fields are compared one at a time, so a mismatch names the field. A field added to
        // CommandLine goes unchecked until it gets its own line here.
        EXPECT_EQ(got.help, c.expected.help);
        EXPECT_EQ(got.version, c.expected.version);
        EXPECT_EQ(got.colours, c.expected.colours);
        EXPECT_EQ(got.cp437, c.expected.cp437);
        EXPECT_EQ(got.utf8, c.expected.utf8);
        EXPECT_EQ(got.fullscreen, c.expected.fullscreen);
        EXPECT_EQ(got.scale, c.expected.scale);
        EXPECT_EQ(got.columns, c.expected.columns);
        EXPECT_EQ(got.baud, c.expected.baud);
        EXPECT_EQ(got.files, c.expected.files);
        EXPECT_EQ(got.door_file, c.expected.door_file);
        EXPECT_EQ(got.telnet, c.expected.telnet);
        EXPECT_EQ(got.forms_folder, c.expected.forms_folder);
        EXPECT_EQ(got.idle_minutes, c.expected.idle_minutes);
    }
}

// Compares the whole message, so rewording one in the parser means changing its row here. Some
// rows differ only in the program: --fullscreen is unknown to the terminal and --colours to the
// window, and each must be refused as an unknown option.
TEST(CommandLine, RefusedLinesSayWhy) {
    const struct {
        Program program;
        Arguments arguments;
        // A std::string makes the comparison with what() one of text; two plain character pointers
        // would be compared by address.
        std::string message;
    } cases[] = {
        {Program::terminal, {"--bogus"}, "unknown option --bogus"},
        {Program::terminal, {"-x"}, "unknown option -x"},
        {Program::terminal, {"--colours", "blue"}, "--colours takes palette, truecolor, 256 or 16, not 'blue'"},
        {Program::terminal, {"--colours"}, "--colours needs a value"},
        {Program::terminal, {"--columns", "0"}, "--columns takes a whole number from 1 to 65535, not '0'"},
        {Program::window, {"--baud", "fast"}, "--baud takes a whole number from 300 to 115200, not 'fast'"},
        {Program::terminal, {"--baud", "100"}, "--baud takes a whole number from 300 to 115200, not '100'"},
        {Program::terminal, {"-c"}, "-c needs a value"},
        {Program::terminal, {"--cp437=yes"}, "--cp437 takes no value"},
        {Program::terminal, {"--help=me"}, "--help takes no value"},
        {Program::terminal, {"--fullscreen"}, "unknown option --fullscreen"},  // the window's alone
        {Program::window, {"--colours", "16"}, "unknown option --colours"},   // the terminal's alone
        {Program::window, {"--cp437"}, "unknown option --cp437"},
        {Program::window, {"--utf8"}, "unknown option --utf8"},
        {Program::terminal, {"--utf8", "--cp437"}, "--cp437 and --utf8 cannot go together"},
        {Program::window, {"--scale", "0"}, "--scale takes a whole number from 1 to 16, not '0'"},
        {Program::window, {"--scale", "17"}, "--scale takes a whole number from 1 to 16, not '17'"},
        {Program::window, {"--scale=2x"}, "--scale takes a whole number from 1 to 16, not '2x'"},
        {Program::window, {"--scale"}, "--scale needs a value"},
        {Program::terminal, {"--door"}, "--door needs a value"},
        {Program::terminal, {"--door="}, "--door needs the drop file's name"},
        {Program::terminal, {"--door", "d.sys", "--telnet"}, "--door and --telnet cannot be used together"},
        {Program::terminal, {"--telnet", "a.ans"}, "--door and --telnet show the magazine, not FILEs"},
        {Program::terminal, {"--idle-minutes", "5"}, "--idle-minutes is for a caller: use it with --door or --telnet"},
        {Program::terminal, {"--telnet", "--idle-minutes", "0"}, "--idle-minutes takes a whole number from 1 to 1440, not '0'"},
        {Program::terminal, {"--telnet", "--cp437"}, "--colours, --cp437 and --utf8 are for a terminal of one's own: a caller's terminal decides them"},
        {Program::terminal, {"--door", "d.sys", "--utf8"}, "--colours, --cp437 and --utf8 are for a terminal of one's own: a caller's terminal decides them"},
        {Program::terminal, {"--forms="}, "--forms needs a folder"},
        {Program::window, {"--telnet"}, "unknown option --telnet"},
    };
    for (const auto& c : cases) {
        std::string arguments;
        // Each argument is followed by a space, so the failure text can go straight on: "--utf8
        // --cp437 was accepted".
        for (const auto& a : c.arguments) arguments += a + " ";
        try {
            // The result is dropped on purpose: merely getting past this call means the line was
            // accepted, which is the failure.
            parse_command_line(c.program, c.arguments);
            // Records the failure without leaving the loop, so one run reports every line that was
            // wrongly accepted.
            ADD_FAILURE() << program_name(c.program) << " " << arguments << "was accepted";
        } catch (const CommandLineError& e) {
            EXPECT_EQ(e.what(), c.message) << program_name(c.program) << " " << arguments;
        }
    }
}

// The refused line stops at --bogus with a.ans still unread. If the parser kept its position or
// its file list between calls, the second parse would skip b.ans or return a.ans as well.
TEST(CommandLine, ARefusedLineLeavesTheNextOneUnharmed) {
    EXPECT_THROW(parse_command_line(Program::terminal, {"--bogus", "a.ans"}), CommandLineError);
    EXPECT_EQ(parse_command_line(Program::terminal, {"b.ans"}).files, Arguments{"b.ans"});
}

TEST(CommandLine, UsageNamesEveryOptionAndVersionTheProgram) {
    // Each pair holds a program and the words its usage text must contain. F12 is not an option,
    // but the window's usage has to mention it too. The search is for plain substrings, so a word
    // also counts when it stands inside a longer one.
    for (const auto& [program, options] : {std::pair{Program::terminal, Arguments{"--colours", "--cp437", "--utf8", "--columns", "--baud", "--door",
                                                                                  "--telnet", "--forms", "--idle-minutes", "--help", "--version"}},
                                          std::pair{Program::window, Arguments{"--fullscreen", "--scale", "--columns", "--baud", "--help",
                                                                               "--version", "F12"}}}) {
        const std::string usage = usage_text(program);
        // Searching backwards from position 0 can match only at the very start, so this is a
        // "starts with" test: the result is 0 or npos. The space after the name keeps a longer
        // program name from passing, as "prism" would otherwise match "prism-window".
        EXPECT_EQ(usage.rfind(std::string("usage: ") + program_name(program) + " ", 0), 0u);
        for (const auto& option : options) EXPECT_NE(usage.find(option), std::string::npos) << option;
        // The same "starts with" test: the version text opens with the program's name and a space,
        // and what follows is left open.
        EXPECT_EQ(version_text(program).rfind(std::string(program_name(program)) + " ", 0), 0u);
    }
}

}  // namespace
}  // namespace prism
