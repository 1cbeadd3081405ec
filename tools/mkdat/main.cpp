// prism-mkdat: builds the issue's prism.dat from the content folder, or
// checks a built one against the program's tables.
#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "mkdat/issue_builder.hpp"
#include "console/printable_text.hpp"
#include "console/safe_files.hpp"
#include "mkdat/issue_check.hpp"
#include "prism_version.hpp"
#include "reading/data_file.hpp"
#include "shell/option_parser.hpp"

namespace {

using namespace prism::mkdat;

// Parses the command line into either a build or a check and turns the outcome into an exit
// status: 0 for success, 1 for a failed build or check, 2 for wrong usage. A build prints its
// notices and faults on stderr and writes the file only when there are no faults. A check reads
// the whole file into memory and prints one line a block on standard output. The strict flag
// serves both, making a block without content count as a failure.
constexpr std::string_view usage = R"(usage: prism-mkdat [--strict] [--content DIR] -o FILE
       prism-mkdat --check [--strict] FILE
       prism-mkdat --help | --version

Builds the issue's data file from the content folder (default: ./content):
the intro art, the texts, the coder's notes and the gallery pieces, each at
the place the magazine's own tables give it. A missing content file leaves
its block with a notice that it is still empty (said on stderr).

  -o, --output FILE  where to write the data file
  --content DIR      the content folder
  --strict           a missing content file is an error
  --check FILE       report every block of an existing data file: present,
                     empty (the notice), zeros, short (the file ends inside
                     it) or missing (the file ends before it); exits 1 if
                     any block is short or missing (with --strict: or empty
                     or zeros)
)";

// Returns the status instead of exiting, so callers can write "return fail_usage(...)". The
// message can quote an argument, so it goes through printable_message first.
int fail_usage(const std::string& message) {
    std::cerr << "prism-mkdat: " << prism::printable_message(message) << "\n" << usage;
    return 2;
}

// Notices and faults are both printed before the outcome is decided, so one run shows everything
// there is to mend. With faults the result carries no bytes, and returning before the write leaves
// a file already at the output path as it was.
int build(const BuildOptions& options, const std::string& output) {
    const auto result = build_issue(options);
    for (const auto& notice : result.notices) std::cerr << "prism-mkdat: " << prism::printable_message(notice) << "\n";
    for (const auto& fault : result.faults) std::cerr << prism::printable_message(fault.text()) << "\n";
    if (!result.ok()) {
        std::cerr << "prism-mkdat: " << result.faults.size() << (result.faults.size() == 1 ? " fault" : " faults")
                  << "; " << output << " not written\n";
        return 1;
    }
    try {
        write_issue_file(output, result.bytes);
    } catch (const std::exception& e) {
        std::cerr << "prism-mkdat: " << prism::printable_message(e.what()) << "\n";
        return 1;
    }
    return 0;
}

// A data file far larger than the issue's is none of ours.
constexpr std::uintmax_t checked_file_limit = std::uintmax_t{64} << 20;

// Status 1 covers an unreadable file, a failing block and a report that could not be written.
int check(const std::string& file, bool strict) {
    std::string read;
    try {
        read = prism::files::read_plain_file(file, checked_file_limit);
    } catch (const prism::files::InputRefused& refused) {
        // A file that could not be opened gets its own wording with the reason for it; any other
        // refusal is shown under the file's name.
        const std::string message = refused.opening_failure().empty() ? file + ": " + refused.what()
                                                                       : "cannot open " + file + ": " + refused.opening_failure();
        std::cerr << "prism-mkdat: " << prism::printable_message(message) << "\n";
        return 1;
    }
    const std::vector<std::uint8_t> bytes(read.begin(), read.end());
    int failing = 0;
    for (const auto& [block, state] : check_issue(bytes)) {
        // Short and missing blocks fail in either mode. With strict, only a present block passes,
        // so a block of zeros or one holding the notice fails too.
        const bool fails = is_broken(state) || (strict && state != BlockState::present);
        failing += fails ? 1 : 0;
        // The view is copied to a string because printf needs a terminated one. Eight columns fit
        // the longest names, "present" and "missing", at seven letters.
        std::printf("%-8s %s\n", std::string(state_name(state)).c_str(), describe(block).c_str());
    }
    std::printf("%s: %zu bytes (the magazine reads %d)", file.c_str(), bytes.size(), prism::data_file_minimum_size);
    if (failing > 0) std::printf("; %d %s", failing, failing == 1 ? "block fails" : "blocks fail");
    std::printf("\n");
    // The report has to have reached standard output.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::cerr << "prism-mkdat: cannot write to standard output\n";
        return 1;
    }
    // The count is folded to 1, since an exit status is often cut to eight bits and 256 failures
    // would then look like success.
    return failing > 0 ? 1 : 0;
}

}  // namespace

// Options with a short form use their letter as the code; the long-only ones count up from 1000,
// beyond any letter, so the two groups cannot collide.
enum OptionCode : int {
    output_option = 'o', help_option = 'h', version_option = 'V', strict_option = 1000, content_option, check_option
};

// The check option takes no value: its FILE arrives as an operand, which main insists on.
constexpr prism::OptionEntry options[] = {
    {"output", 'o', true, output_option},
    {"content", 0, true, content_option},
    {"strict", 0, false, strict_option},
    {"check", 0, false, check_option},
    {"help", 'h', false, help_option},
    {"version", 'V', false, version_option},
};

int main(int argc, char** argv) {
    prism::ParsedArguments parsed;
    try {
        parsed = prism::parse_options(options, {argv + 1, argv + argc});
    } catch (const prism::CommandLineError& e) {
        return fail_usage(e.what());
    }
    BuildOptions build_options;
    std::string output;
    bool checking = false;
    // Options are applied in the order given, so a repeated one keeps its last value, and help or
    // version ends the program before the combinations below are looked at.
    for (const auto& [code, value] : parsed.options) {
        switch (code) {
        case help_option: std::cout << usage; return 0;
        case version_option: std::cout << "prism-mkdat " << prism_version << "\n"; return 0;
        case strict_option: build_options.strict = true; break;
        case content_option: build_options.content = value; break;
        case output_option: output = value; break;
        case check_option: checking = true; break;
        default: break;
        }
    }
    const auto& operands = parsed.operands;
    if (checking) {
        if (operands.empty()) return fail_usage("--check needs a file");
        if (operands.size() > 1) return fail_usage("unexpected argument " + operands[1]);
        // An output given as an empty string counts as not given, here and in the build below.
        if (!output.empty()) return fail_usage("--check writes nothing: leave out -o");
        return check(operands[0], build_options.strict);
    }
    if (!operands.empty()) return fail_usage("unexpected argument " + operands[0]);
    if (output.empty()) return fail_usage("no output file: give -o FILE");
    return build(build_options, output);
}
