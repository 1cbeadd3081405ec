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

namespace {

using namespace prism::mkdat;

constexpr std::string_view usage = R"(usage: prism-mkdat [--strict] [--content DIR] -o FILE
       prism-mkdat --check [--strict] FILE
       prism-mkdat --help | --version

Builds the issue's data file from the content folder (default: ./content):
the intro art, the texts, the coder's notes and the gallery pieces, each at
the place the magazine's own tables give it. A missing content file leaves
its block with a notice that it is still empty (said on stderr).

  -o FILE        where to write the data file
  --content DIR  the content folder
  --strict       a missing content file is an error
  --check FILE   report every block of an existing data file: present,
                 empty (the notice), zeros, short (the file ends inside it)
                 or missing (the file ends before it); exits 1 if any block
                 is short or missing (with --strict: or empty or zeros)
)";

int fail_usage(const std::string& message) {
    std::cerr << "prism-mkdat: " << prism::printable_message(message) << "\n" << usage;
    return 2;
}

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

int check(const std::string& file, bool strict) {
    std::string read;
    try {
        read = prism::files::read_plain_file(file, checked_file_limit);
    } catch (const prism::files::InputRefused& refused) {
        const std::string message = refused.opening_failure().empty() ? file + ": " + refused.what()
                                                                       : "cannot open " + file + ": " + refused.opening_failure();
        std::cerr << "prism-mkdat: " << prism::printable_message(message) << "\n";
        return 1;
    }
    const std::vector<std::uint8_t> bytes(read.begin(), read.end());
    int failing = 0;
    for (const auto& [block, state] : check_issue(bytes)) {
        const bool fails = is_broken(state) || (strict && state != BlockState::present);
        failing += fails ? 1 : 0;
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
    return failing > 0 ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    BuildOptions options;
    std::string output, checked;
    bool checking = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const auto& arg = args[i];
        auto value = [&]() -> const std::string* { return i + 1 < args.size() ? &args[++i] : nullptr; };
        if (arg == "--help" || arg == "-h") {
            std::cout << usage;
            return 0;
        } else if (arg == "--version" || arg == "-V") {
            std::cout << "prism-mkdat " << prism_version << "\n";
            return 0;
        } else if (arg == "--strict") {
            options.strict = true;
        } else if (arg == "--content") {
            const auto* dir = value();
            if (!dir) return fail_usage("--content needs a folder");
            options.content = *dir;
        } else if (arg == "-o") {
            const auto* file = value();
            if (!file) return fail_usage("-o needs a file name");
            output = *file;
        } else if (arg == "--check") {
            checking = true;
        } else if (!arg.empty() && arg[0] == '-') {
            return fail_usage("unknown option " + arg);
        } else if (checking && checked.empty()) {
            checked = arg;
        } else {
            return fail_usage("unexpected argument " + arg);
        }
    }
    if (checking) {
        if (checked.empty()) return fail_usage("--check needs a file");
        if (!output.empty()) return fail_usage("--check writes nothing: leave out -o");
        return check(checked, options.strict);
    }
    if (output.empty()) return fail_usage("no output file: give -o FILE");
    return build(options, output);
}
