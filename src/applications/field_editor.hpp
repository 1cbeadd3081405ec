// The answer field of the application forms: a row of fill marks in square
// brackets that the applicant types into, one key at a time.
#pragma once

#include <string>

namespace prism {

// Draws the field at the cursor ("[" on the cursor's cell, then `max_length`
// fill marks and "]"), shows the cursor, and edits until Enter. Returns the
// answer as typed (spaces kept) and leaves the cursor hidden.
std::string edit_field(int max_length);

}  // namespace prism
