/*
 * Loads what a run shows, then runs it and turns its end into a ProgramEnd value. run_magazine
 * leaves only by an exception, while the viewer may also return, which keeps the default end.
 */
#include "shell/run_program.hpp"

#include "shell/data_file_lookup.hpp"
#include "shell/failure_report.hpp"
#include "shell/main_menu.hpp"

namespace prism {

WhatToShow what_to_show(const std::vector<std::string>& file_names, const ArtFileOptions& options) {
    WhatToShow what;
    for (const auto& name : file_names) what.files.push_back(load_art_file(name, options));
    if (what.files.empty()) open_data_file();
    return what;
}

ProgramEnd failed_end() {
    const auto report = report_current_failure();
    return ProgramEnd(report.status, false, report.text);
}

ProgramEnd run_program(Platform& platform, WhatToShow what) {
    ProgramEnd end;
    try {
        attach_platform(platform);
        if (what.files.empty())
            run_magazine();
        else
            view_art_files(what.files);
    } catch (const ProgramEnd& ending) {
        end = ending;
    } catch (...) {
        end = failed_end();
    }
    // Both catch blocks fall through to here, so the files are closed after a failure too.
    close_all_files();
    return end;
}

}  // namespace prism
