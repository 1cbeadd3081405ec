// The small text file an application form writes: its name, made from the
// applicant's handle, and its fixed lines. The file's text is code page 437.
#pragma once

#include <string>
#include <string_view>

namespace prism {

struct ApplicationFileName {
    std::string shown;    // the characters in code page 437, as the thank-you panel shows them
    std::string on_disk;  // the same name as the file system is given it (UTF-8)
};

// `handle` is already trimmed and not empty; `suffix` is the form's, such as
// " -arti.app", whose space is where the handle's second letter goes.
ApplicationFileName application_file_name(std::string_view handle, std::string_view suffix);

// The handle without its leading and trailing spaces.
std::string trim_spaces(std::string_view text);

// a-z only, like the rest of the magazine's case changes.
std::string lower_case(std::string_view text);

// The lines before the first answer (the banner and the form's title) and
// after the last one, already in code page 437.
void write_application_header(int file_number, std::string_view title);
void write_application_footer(int file_number);

}  // namespace prism
