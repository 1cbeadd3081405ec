#include "shell/option_parser.hpp"

#include <getopt.h>

namespace prism {

namespace {

// The option as the user wrote it, for messages: getopt leaves it just
// before optind (or names only its letter).
std::string written_option(const std::vector<char*>& argv, int index) {
    if (index <= 0 || index > static_cast<int>(argv.size()) - 1 || argv[static_cast<std::size_t>(index - 1)] == nullptr) return "";
    std::string text = argv[static_cast<std::size_t>(index - 1)];
    if (const auto equals = text.find('='); text.starts_with("--") && equals != std::string::npos) text.erase(equals);
    return text;
}

// getopt's own tables: ":" first, so that a missing value is told from an
// unknown option.
struct GetoptTables {
    std::string short_options = ":";
    std::vector<option> long_options;
};

GetoptTables tables_of(std::span<const OptionEntry> entries) {
    GetoptTables tables;
    for (const auto& entry : entries) {
        if (entry.short_name != 0) {
            tables.short_options += entry.short_name;
            if (entry.takes_value) tables.short_options += ':';
        }
        tables.long_options.push_back({entry.long_name, entry.takes_value ? required_argument : no_argument, nullptr, entry.code});
    }
    tables.long_options.push_back({nullptr, 0, nullptr, 0});
    return tables;
}

}  // namespace

ParsedArguments parse_options(std::span<const OptionEntry> entries, const std::vector<std::string>& arguments) {
    // getopt wants writable C strings and may reorder them: it gets copies.
    std::vector<std::string> copies{"prism"};
    copies.insert(copies.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& copy : copies) argv.push_back(copy.data());
    argv.push_back(nullptr);

    const GetoptTables tables = tables_of(entries);
    ParsedArguments parsed;
    optind = 0;  // a fresh scan, every call
    opterr = 0;  // the messages are ours
    for (;;) {
        const int code = getopt_long(static_cast<int>(copies.size()), argv.data(), tables.short_options.c_str(),
                                     tables.long_options.data(), nullptr);
        if (code == -1) break;
        if (code == ':') throw CommandLineError(written_option(argv, optind) + " needs a value");
        if (code == '?') {
            const std::string raw = optind > 0 ? argv[static_cast<std::size_t>(optind - 1)] : "";
            if (optopt != 0 && raw.starts_with("--") && raw.find('=') != std::string::npos)
                throw CommandLineError(written_option(argv, optind) + " takes no value");
            const std::string option = optopt > ' ' ? std::string("-") + static_cast<char>(optopt) : written_option(argv, optind);
            throw CommandLineError("unknown option " + option);
        }
        parsed.options.push_back({code, optarg ? optarg : ""});
    }
    for (int i = optind; i < static_cast<int>(copies.size()); ++i) parsed.operands.emplace_back(argv[static_cast<std::size_t>(i)]);
    return parsed;
}

}  // namespace prism
