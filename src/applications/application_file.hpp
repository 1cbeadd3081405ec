// The small text file an application form writes: its name, made from the
// applicant's handle, and its fixed lines. The file's text is code page 437.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace prism {

struct ApplicationFileName {
    std::string shown;    // the characters in code page 437, as the thank-you panel shows them
    std::string on_disk;  // the same name as the file system is given it (UTF-8)
};

// `handle` is already trimmed and not empty; `suffix` is the form's, such as
// " -arti.app", whose space is where the handle's second letter goes.
ApplicationFileName application_file_name(std::string_view handle, std::string_view suffix);

// Where the forms put their files, and whether a file may replace another.
//   folder         empty: the current folder, as the magazine always did
//   never_replace  false: a form's file replaces an earlier one of the same
//                  name (once the form is complete). true, for many readers
//                  sharing one folder: a name already taken gets a number
//                  before its extension (Ab-arti.app, Ab-arti-2.app, ...),
//                  chosen atomically when the form ends, so that two
//                  programs at once can never take the same name; the side
//                  file of answers in progress is numbered the same way.
// The magazine starts with {"", false}.
struct FormsPlace {
    std::filesystem::path folder;
    bool never_replace = false;
};
// Throws std::invalid_argument, with a message naming it, when the folder
// is given and is not a folder.
void set_forms_place(FormsPlace place);
const FormsPlace& forms_place();

// Where the form's file of `name` goes (the forms place's folder).
std::string application_file_path(std::string_view name);

// The file name as the thank-you panel shows it: code page 437, from the
// name on disk (UTF-8), perhaps numbered.
std::string shown_file_name(std::string_view on_disk);

// The handle without its leading and trailing spaces.
std::string trim_spaces(std::string_view text);

// a-z only, like the rest of the magazine's case changes.
std::string lower_case(std::string_view text);

// The lines before the first answer (the banner and the form's title) and
// after the last one, already in code page 437.
void write_application_header(int file_number, std::string_view title);
void write_application_footer(int file_number);

}  // namespace prism
