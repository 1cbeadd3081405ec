// What a failed start or run tells the person who started Prism: the text
// to show once the screen is handed back, and the exit status.
#pragma once

#include <string>

namespace prism {

struct FailureReport {
    std::string text;
    int status;
};

// Call inside a catch (...) block: names the failure being handled.
FailureReport report_current_failure();

}  // namespace prism
