// The art gallery: the ranked list of rated pieces, tagging, and viewing.
#pragma once

namespace prism {

// Runs the gallery until Esc in its list; leaves the main screen shown.
void run_gallery();

}  // namespace prism
