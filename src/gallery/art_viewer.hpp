// The art viewer: one rated piece in the reader's frame, scrolled through the
// 18-row window, with its header, speed and position indicator.
#pragma once

namespace prism {

enum class ViewerExit { next_piece, back_to_list };

// Shows record `index` (1..10) of the ratings table from its first row until
// Enter (go on to the next piece) or Esc (back to the gallery list).
ViewerExit view_art_piece(int index);

}  // namespace prism
