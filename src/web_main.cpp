// Prism in a browser page: the issue as it looked on a VGA card, from the
// same code, in a canvas. When the magazine ends, its last screen (the end
// credits) stays and the page offers to start again.
#include <emscripten.h>

#include <filesystem>
#include <string>

#include "console/console.hpp"
#include "console/web/web_platform.hpp"
#include "shell/places.hpp"
#include "shell/run_program.hpp"
#include "viewer/art_file_viewer.hpp"

EM_JS(void, page_art_failed, (const char* message), {
    Module.prismPage.artFailed(UTF8ToString(message));
});

// The place the page's address names ("" for none).
EM_JS(void, page_link, (char* out, int size), {
    stringToUTF8(Module.prismPage.link(), out, size);
});

namespace {

// A reader's own art file, shown in the viewer over whatever the magazine
// was doing; when the viewer is left, the magazine's screen comes back as it
// stood and waits where it waited.
void view_readers_file(const std::string& path) {
    using namespace prism;
    std::vector<ArtFile> files;
    try {
        files.push_back(load_art_file(path));
    } catch (const std::exception& failure) {
        page_art_failed(failure.what());
    }
    std::error_code ignored;
    std::filesystem::remove(path, ignored);  // read once; the page keeps nothing
    if (files.empty()) return;
    const Model screen = model();
    const int foreground = current_foreground(), background = current_background();
    const HotAreas areas = offered_hot_areas();
    view_art_files(files);
    model() = screen;
    set_colour(foreground, background);
    offer_hot_areas(areas);
    present();
}

}  // namespace

int main() {
    using namespace prism;
    WebPlatform web;
    web.set_file_viewer(view_readers_file);
    // Opened at a link, the first run walks there; every later one starts
    // at the intro.
    char link[128] = {};
    page_link(link, sizeof link);
    if (const auto place = parse_place(link)) web.catch_up(keys_to_reach(*place));
    for (;;) {
        const ProgramEnd end = run_program(web, WhatToShow{});
        web.wait_for_restart(end.status, end.failure);
    }
}
