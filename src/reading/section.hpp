// A section of the catalogue: its box, its sub-menu, and the entries it opens.
#pragma once

namespace prism {

// Main menu item 1, 2, 3, 5 or 6; returns when the reader leaves with Esc.
void run_section(int number);

}  // namespace prism
