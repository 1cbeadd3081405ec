// The pointer's rules: one pure function from a gesture and what the screen
// published to the keys that gesture stands for.
#include "console/hot_areas.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "console/vga/text_font.hpp"
#include "console/vga/vga.hpp"

namespace prism {

namespace {

// However far a finger flings, one gesture asks for no more than a screen's
// worth of keys; the rest would only queue up behind the screen.
constexpr int most_steps = screen_rows;

void repeat(std::vector<std::string>& keys, std::string_view key, int times) {
    // A count of zero or less adds no key.
    for (int i = 0; i < std::min(times, most_steps); ++i) keys.emplace_back(key);
}

// Walk the highlight from `selected` to `position`, then open the item.
std::vector<std::string> walk_and_choose(const HotAreas& areas, int position) {
    std::vector<std::string> keys;
    int forward = position - areas.selected;
    if (areas.wraps && areas.count > 0) {
        // The remainder keeps the sign of its left side, so the count is added and the remainder
        // taken again: from 9 to 2 in a list of 10, -7 becomes 3 steps forward.
        forward = ((forward % areas.count) + areas.count) % areas.count;
        const int backward = areas.count - forward;
        // From 2 to 9 in a list of 10, forward is 7 and backward 3, so it becomes -3, three
        // presses of `previous`. On a tie the walk goes forward.
        if (backward < forward) forward = -backward;
    }
    if (forward > 0) repeat(keys, areas.next, forward);
    if (forward < 0) repeat(keys, areas.previous, -forward);
    // Pressed even when no step was needed, so a tap on the highlighted item opens it at once.
    keys.push_back(areas.choose);
    return keys;
}

}  // namespace

HotAreas list_areas(int selected, int count) {
    HotAreas areas;
    areas.selected = selected;
    areas.count = count;
    return areas;
}

void add_item(HotAreas& areas, int row, int column, std::string_view label, int position) {
    // The width is the label's length in bytes, so a label must take one byte for each cell it
    // fills.
    areas.items.push_back({row, column, static_cast<int>(label.size()), position});
}

HotAreas scrolling_areas(std::string_view title, int page_rows) {
    HotAreas areas;
    areas.scrolls = true;
    areas.page_rows = page_rows;
    areas.title = std::string(title);
    return areas;
}

const HotItem* item_at(const HotAreas& areas, int row, int column) {
    // The range is half open: column 5 with width 3 covers cells 5 to 7. Where items overlap, the
    // one added first wins. The result points into `areas.items`, so it lasts only as long as that
    // vector stays unchanged.
    for (const auto& item : areas.items)
        if (item.row == row && column >= item.column && column < item.column + item.width) return &item;
    return nullptr;
}

std::vector<std::string> keys_for_pointer(const HotAreas& areas, const Pointer& pointer) {
    std::vector<std::string> keys;
    switch (pointer.gesture) {
    case Gesture::back:
        keys.emplace_back(key::escape);
        break;
    case Gesture::tap:
        // An item under the pointer comes before the any-key tap; with neither, the tap gives no
        // keys.
        if (const HotItem* item = item_at(areas, pointer.row, pointer.column))
            keys = walk_and_choose(areas, item->position);
        else if (!areas.tap.empty())
            keys.push_back(areas.tap);
        break;
    case Gesture::scroll_rows: {
        const bool down = pointer.amount > 0;
        // On a list the same gesture only moves the highlight and opens nothing.
        if (areas.scrolls)
            repeat(keys, down ? key::down : key::up, std::abs(pointer.amount));
        else if (!areas.items.empty())
            repeat(keys, down ? areas.next : areas.previous, std::abs(pointer.amount));
        break;
    }
    case Gesture::scroll_pages:
        if (!areas.scrolls) break;
        // With no page keys, a page is spelled out in rows: amount -1 with `page_rows` 10 gives
        // ten Ups, and repeat still caps the total.
        if (areas.page_rows > 0)
            repeat(keys, pointer.amount > 0 ? key::down : key::up, std::abs(pointer.amount) * areas.page_rows);
        else
            repeat(keys, pointer.amount > 0 ? key::page_down : key::page_up, std::abs(pointer.amount));
        break;
    }
    return keys;
}

std::vector<std::string> PointerInput::offer(const HotAreas& areas) {
    // Kept for take, which judges later gestures by the areas offered last.
    areas_ = areas;
    std::vector<std::string> keys;
    if (areas.scrolls) {
        // Saved rows are replayed before saved pages, whichever was made first; each passes
        // through keys_for_pointer, so it becomes the keys this screen understands.
        for (const auto& [gesture, amount] : {std::pair{Gesture::scroll_rows, rows_}, std::pair{Gesture::scroll_pages, pages_}}) {
            if (amount == 0) continue;
            const auto more = keys_for_pointer(areas, {gesture, 0, 0, amount});
            keys.insert(keys.end(), more.begin(), more.end());
        }
    }
    // Scrolling saved for a screen that does not scroll is dropped with it.
    if (!areas.empty()) rows_ = pages_ = 0;
    return keys;
}

std::vector<std::string> PointerInput::take(const Pointer& pointer, bool keys_waiting) {
    const bool busy = keys_waiting || areas_.empty();
    switch (pointer.gesture) {
    case Gesture::scroll_rows:
    case Gesture::scroll_pages:
        if (busy) {
            int& count = pointer.gesture == Gesture::scroll_rows ? rows_ : pages_;
            // Opposite scrolls cancel out: 5 rows down and then 2 up leave 3 to replay.
            count = std::clamp(count + pointer.amount, -most_steps, most_steps);
            return {};
        }
        break;
    case Gesture::back:
        // Unlike a tap, this passes when nothing is offered, because Esc needs no published area;
        // only unread keys hold it back.
        if (keys_waiting) return {};
        break;
    case Gesture::tap:
        if (busy) return {};
        break;
    }
    return keys_for_pointer(areas_, pointer);
}

Cell cell_at_pixel(double x, double y) {
    // Rounding down before adding 1 gives the whole first glyph width, from 0 up to but not
    // including `glyph_width`, to column 1.
    const int column = static_cast<int>(std::floor(x / vga::glyph_width)) + 1;
    const int row = static_cast<int>(std::floor(y / vga::glyph_height)) + 1;
    // The default Cell is row 0, column 0, which no 1-based cell can equal.
    if (x < 0 || y < 0 || column > screen_columns || row > screen_rows) return {};
    return {row, column};
}

}  // namespace prism
