// The application file's name and its fixed lines.
#include "applications/application_file.hpp"

#include <algorithm>
#include <stdexcept>

#include "console/console.hpp"
#include "console/cp437.hpp"

namespace prism {

namespace {

// The banner and closing rules, kept readable here and turned into code page
// 437 bytes on the way to the file.
constexpr std::u32string_view banner_top = U"-·─ ─·──- ──·────-─── ───-─── ·───-──-────────·─-───-·─-─-··";
constexpr std::u32string_view banner_name = U"■ Prism ■   Application Generator - GREY FALCON [DuSK.Prism]";
constexpr std::u32string_view banner_bottom = U"· ───·-─ ───────-── ·───-─── -─── ─·──── ───-────-─ ─·── -─·";
constexpr std::u32string_view closing_rule = U"··─ ─·──- ──·──·─-───-──·-─── ·───-──-──── ───·─--──-·─-─--··";
constexpr std::string_view closing_words[] = {
    "Upload this application along with some examples of your work",
    "to a Prism distro site...",
};

std::string to_cp437(std::u32string_view text) {
    std::string out;
    for (char32_t code_point : text) {
        const auto byte = unicode_to_cp437(code_point);
        if (!byte) throw std::logic_error("a fixed line of the application file is not code page 437");
        out.push_back(static_cast<char>(*byte));
    }
    return out;
}

void line(int file_number, std::string_view text) { print_to(file_number, text, newline); }

// Our own rules for the two handle characters in the name, so that the
// name never leaves the current directory and no file system refuses it:
// a path separator, a drive colon, a control character or one of the
// characters file systems commonly refuse becomes "_".
bool refused_in_names(unsigned char c) {
    constexpr std::string_view refused = "/\\:<>\"|?*";
    return c < 32 || c == 127 || refused.find(static_cast<char>(c)) != std::string_view::npos;
}

FormsPlace& place() {
    static FormsPlace current;
    return current;
}

}  // namespace

void set_forms_place(FormsPlace where) {
    std::error_code error;
    if (!where.folder.empty() && !std::filesystem::is_directory(where.folder, error))
        throw std::invalid_argument("the forms folder " + where.folder.string() + " is not a folder");
    place() = std::move(where);
}

const FormsPlace& forms_place() { return place(); }

std::string application_file_path(std::string_view name) {
    if (place().folder.empty()) return std::string(name);
    return (place().folder / std::string(name)).string();
}

std::string shown_file_name(std::string_view on_disk) {
    std::u32string code_points;
    if (!decode_utf8(on_disk, code_points)) return std::string(on_disk);
    std::string shown;
    for (const char32_t code_point : code_points) {
        const auto byte = unicode_to_cp437(code_point);
        shown.push_back(byte ? static_cast<char>(*byte) : '?');
    }
    return shown;
}

std::string trim_spaces(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(' ');
    return std::string(text.substr(first, last - first + 1));
}

std::string lower_case(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

ApplicationFileName application_file_name(std::string_view handle, std::string_view suffix) {
    // The handle's first letter and the suffix; the suffix's space then takes
    // the first letter of the handle's second word, or its second letter
    // when it is one word. A handle of one letter keeps the space.
    std::string picked(1, handle.empty() ? ' ' : handle[0]);
    picked += suffix.empty() ? ' ' : suffix[0];
    if (const auto space = handle.find(' '); space != std::string_view::npos) {
        if (space + 1 < handle.size()) picked[1] = handle[space + 1];
    } else if (handle.size() > 1) {
        picked[1] = handle[1];
    }

    ApplicationFileName name;
    for (char c : picked) {
        const auto byte = static_cast<unsigned char>(c);
        if (refused_in_names(byte)) c = '_';
        name.shown.push_back(c);
        // Also ours: a code page 437 letter goes into the name as the same
        // letter in Unicode, since today's file systems take UTF-8 names;
        // the file's text stays code page 437.
        if (byte > 127)
            append_utf8(name.on_disk, cp437_to_unicode[byte]);
        else
            name.on_disk.push_back(c);
    }
    name.shown += suffix.substr(1);
    name.on_disk += suffix.substr(1);
    return name;
}

void write_application_header(int file_number, std::string_view title) {
    line(file_number, to_cp437(banner_top));
    line(file_number, to_cp437(banner_name));
    line(file_number, to_cp437(banner_bottom));
    line(file_number, "");
    line(file_number, title);
    line(file_number, "");
    line(file_number, "");
}

void write_application_footer(int file_number) {
    line(file_number, "");
    line(file_number, "");
    line(file_number, to_cp437(closing_rule));
    for (auto words : closing_words) line(file_number, words);
}

}  // namespace prism
