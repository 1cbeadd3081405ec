// Where a waiting screen's items stand, published beside the model so that a
// backend can turn a pointer (a tap, a click, a swipe, the wheel) into the
// keys a reader would have pressed. The magazine itself only ever sees keys.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console/keys.hpp"

namespace prism {

// One item of a list: a run of cells on one row (1-based), and the item's
// place among the list's steps (1..count).
struct HotItem {
    int row = 0, column = 0, width = 0;
    int position = 0;
    friend bool operator==(const HotItem&, const HotItem&) = default;
};

struct HotAreas {
    // A list whose highlight moves with `previous` and `next` and whose
    // highlighted item opens with `choose`. A tap on an item walks the
    // highlight there (the short way round, where the list wraps) and opens it.
    std::vector<HotItem> items;
    int selected = 0;  // the highlighted item's position
    int count = 0;     // the positions the highlight steps through
    bool wraps = true;
    std::string previous{key::up}, next{key::down}, choose{key::enter};
    // A wait for any key: a tap anywhere off the items is this key.
    std::string tap;
    // The screen scrolls with Up/Down (a row) and PgUp/PgDn (a page); where
    // it knows no page keys, a page is `page_rows` rows.
    bool scrolls = false;
    int page_rows = 0;
    // A text field is being edited: a touch screen wants its typing keyboard.
    bool text_entry = false;
    // What just opened, for a screen reader to announce ("" when nothing new).
    std::string title;

    bool empty() const { return items.empty() && tap.empty() && !scrolls && !text_entry; }
    friend bool operator==(const HotAreas&, const HotAreas&) = default;
};

// A list of `count` items stepped through with Up and Down, `selected` highlighted;
// its items are added with add_item as they are printed.
HotAreas list_areas(int selected, int count);
void add_item(HotAreas& areas, int row, int column, std::string_view label, int position);
// A text or a picture that scrolls, titled `title`.
HotAreas scrolling_areas(std::string_view title, int page_rows = 0);

// What a pointer did, in cells. `amount` counts rows or pages, positive
// towards the end of the text (a swipe up, the wheel turned down).
enum class Gesture { tap, back, scroll_rows, scroll_pages };
struct Pointer {
    Gesture gesture = Gesture::tap;
    int row = 0, column = 0;
    int amount = 0;
};

// The keys a pointer stands for on a screen that published `areas`; none
// when it means nothing there. A long press or right click is Esc anywhere.
std::vector<std::string> keys_for_pointer(const HotAreas& areas, const Pointer& pointer);

// What a backend keeps between gestures. A tap means something only on the
// screen that is waiting, so one that comes while the program is busy (keys
// queued, or nothing offered) is dropped; scrolling keeps its count until the
// next screen that scrolls, so a quick swipe loses no rows.
class PointerInput {
public:
    // The screen offered `areas`: the keys of scrolling that waited for it.
    std::vector<std::string> offer(const HotAreas& areas);
    // A gesture; `keys_waiting` when keys are queued that the program has
    // not read yet. The keys to queue now.
    std::vector<std::string> take(const Pointer& pointer, bool keys_waiting);
    const HotAreas& areas() const { return areas_; }
    void reset() { *this = PointerInput{}; }

private:
    HotAreas areas_;
    int rows_ = 0, pages_ = 0;
};

// The cell (1-based row and column) under a point of the 640x400 screen,
// given in the screen's own pixels; 0 when the point is off the screen.
struct Cell {
    int row = 0, column = 0;
};
Cell cell_at_pixel(double x, double y);

// The item of a list that stands on a cell, or nullptr.
const HotItem* item_at(const HotAreas& areas, int row, int column);

}  // namespace prism
