// Prism in a browser page: the issue as it looked on a VGA card, from the
// same code, in a canvas. When the magazine ends, its last screen (the end
// credits) stays and the page offers to start again.
#include "console/web/web_platform.hpp"
#include "shell/run_program.hpp"

int main() {
    using namespace prism;
    WebPlatform web;
    for (;;) {
        const ProgramEnd end = run_program(web, WhatToShow{});
        web.wait_for_restart(end.status, end.failure);
    }
}
