// The four staff application forms and the small text file each writes.
#pragma once

#include <string>
#include <vector>

namespace prism {

// Form 1 artist, 2 courier, 3 distribution site, 4 writer.
void run_application_form(int form_number);

// What a form ended without finishing (Ctrl-C, a hang-up, a closed terminal)
// left in the forms folder: for each side file of answers, a sentence that
// says where they are and that the earlier application was kept. The
// programs say these when they end. Empty when the forms place never
// replaces: the side files there are other readers' forms in progress.
std::vector<std::string> unfinished_application_notes();

}  // namespace prism
