// One way to run Prism on any platform: the magazine, or art files in the
// viewer, until it ends, and how it ended. Every program (the terminal's,
// the window's, the page, prism-shot) starts the run here.
#pragma once

#include <string>
#include <vector>

#include "console/console.hpp"
#include "console/platform.hpp"
#include "viewer/art_file_viewer.hpp"

namespace prism {

// What a run shows: the issue, or the art files named on the command line.
struct WhatToShow {
    std::vector<ArtFile> files;  // none: the magazine
};

// Loads the files named (none: opens the data file, which the
// magazine then reads through), before any platform takes the screen, so
// that a fault reads plainly. Throws art::ArtError, DataFileMissing or
// ConsoleFailure.
WhatToShow what_to_show(const std::vector<std::string>& file_names, const ArtFileOptions& options = {});

// Runs `what` on `platform` until it ends, and closes the files it left
// open. Every end comes back as a ProgramEnd: the magazine's own (with its
// credits on the screen), the platform's (the window closed, an interrupt,
// a test's script run out) and a failure (its text, and the status for it).
ProgramEnd run_program(Platform& platform, WhatToShow what);

// Call inside a catch (...) block: the end a failure being handled makes,
// for the failures of a program's start before the run.
ProgramEnd failed_end();

}  // namespace prism
