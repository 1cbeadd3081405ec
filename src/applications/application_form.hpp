// The four staff application forms and the small text file each writes.
#pragma once

namespace prism {

// Form 1 artist, 2 courier, 3 distribution site, 4 writer.
void run_application_form(int form_number);

}  // namespace prism
