// The one option parser of every Prism program (prism, prism-window,
// prism-shot, prism-crunch, prism-mkdat): getopt_long, so options read as in
// every other GNU-style command (abbreviations, "--opt=value", "-ofile",
// options before or after the operands, "--" before operands that start
// with a dash), and the same messages for the same mistakes.
#pragma once

#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace prism {

// A command line that makes no sense; what() says why, for stderr. Exit 2.
class CommandLineError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr int usage_status = 2;

struct OptionEntry {
    const char* long_name;    // "colours"
    char short_name;          // 'c', or 0 for none
    bool takes_value;
    int code;                 // what the parse gives for it: the letter, or above 255 for a long one alone
};

struct GivenOption {
    int code;
    std::string value;  // empty for an option without one
};

struct ParsedArguments {
    std::vector<GivenOption> options;  // in the order given
    std::vector<std::string> operands;
};

// `arguments` without argv[0]; they are not changed. Throws CommandLineError:
// "unknown option --bogus", "-c needs a value", "--cp437 takes no value".
ParsedArguments parse_options(std::span<const OptionEntry> entries, const std::vector<std::string>& arguments);

}  // namespace prism
