// Prism in a browser page: the issue as it looked on a VGA card, from the
// same code, in a canvas. When the magazine ends, its last screen (the end
// credits) stays and the page offers to start again.
#include <emscripten.h>

#include <string>

#include "console/console.hpp"
#include "console/web/web_platform.hpp"
#include "shell/failure_report.hpp"
#include "shell/main_menu.hpp"
#include "shell/places.hpp"

// The place the page's address names ("" for none).
EM_JS(void, page_link, (char* out, int size), {
    stringToUTF8(Module.prismPage.link(), out, size);
});

int main() {
    using namespace prism;
    WebPlatform web;
    // Opened at a link, the first run walks there; every later one starts
    // at the intro.
    char link[128] = {};
    page_link(link, sizeof link);
    if (const auto place = parse_place(link)) web.catch_up(keys_to_reach(*place));
    for (;;) {
        int status = 0;
        std::string failure;
        try {
            attach_platform(web);
            run_magazine();
        } catch (const ProgramEnd& end) {
            status = end.status;
        } catch (...) {
            const auto report = report_current_failure();
            failure = report.text;
            status = report.status;
        }
        close_all_files();
        web.wait_for_restart(status, failure);
    }
}
