// Messages that quote outside text (file names, a file's own lines, a bad
// option) reach a terminal on stderr: every program cleans them the same way.
#pragma once

#include <string>
#include <string_view>

namespace prism {

// Whether the locale in force (the first of LC_ALL, LC_CTYPE, LANG that is
// set) names UTF-8.
bool locale_names_utf8(std::string_view lc_all, std::string_view lc_ctype, std::string_view lang);
bool process_locale_is_utf8();

// `text` with every byte that could be a control code to the terminal made a
// "?": C0 controls but newline and tab, DEL, and C1 controls (bytes 128-159
// without UTF-8; with UTF-8 the code points 128-159 and bytes that are no
// UTF-8).
std::string printable_text(std::string_view text, bool utf8);

// The same, for this process's stderr and locale.
std::string printable_message(std::string_view text);

}  // namespace prism
