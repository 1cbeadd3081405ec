// The coder's notes: a small window over the main screen, eight lines of the
// notes at a time, moved with Up and Down.
#pragma once

namespace prism {

// Returns on Esc or Enter with the main screen drawn back (without a fade).
void show_coders_notes();

}  // namespace prism
