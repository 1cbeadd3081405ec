// The native side of the page's download test: fills in an application form
// on the headless platform with the same key presses the browser gets (read
// as browser key events and mapped by the web backend's own key table), in
// the current folder, where the form writes its file.
//   prism-form-reference FORM KEYS
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "applications/application_form.hpp"
#include "console/console.hpp"
#include "console/headless_platform.hpp"
#include "console/web/browser_keys.hpp"
#include "shell/shell_state.hpp"

int main(int argc, char** argv) {
    using namespace prism;
    if (argc != 3) {
        std::cerr << "usage: prism-form-reference FORM KEYS\n";
        return 2;
    }
    std::ifstream keys_file(argv[2]);
    if (!keys_file) {
        std::cerr << "prism-form-reference: cannot read " << argv[2] << "\n";
        return 1;
    }
    HeadlessPlatform headless;
    std::string line;
    // One press a line: the event's code, a tab, its key.
    while (std::getline(keys_file, line)) {
        if (line.empty() || line.front() == '#') continue;
        const auto tab = line.find('\t');
        if (tab == std::string::npos) {
            std::cerr << "prism-form-reference: no tab in the line \"" << line << "\"\n";
            return 1;
        }
        const auto key = web::dos_key_of({std::string_view(line).substr(tab + 1), std::string_view(line).substr(0, tab)});
        if (!key.empty()) headless.push_key(key);
    }
    attach_platform(headless);
    shell_state() = ShellState{};
    try {
        run_application_form(std::atoi(argv[1]));
        // The thank-you panel's key ends the form; anything after it is unused.
    } catch (const ScriptExhausted&) {
        std::cerr << "prism-form-reference: the keys ran out inside the form\n";
        return 1;
    }
    close_all_files();
    return 0;
}
