// What the backends that draw the VGA picture themselves (the window, the
// page) do alike: present through the painter, keep the blink clock, queue
// the keys they take in, wait (asleep until a key, the deadline or the next
// blink turn, whichever comes first) and time the beep. A backend says how
// it takes in events, sleeps, shows painted cells and plays a tone.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "console/key_queue.hpp"
#include "console/platform.hpp"
#include "console/vga/painter.hpp"

namespace prism::vga {

// When empty, the steady clock. Blink phases and waits are measured
// against it, so tests can run a backend on a clock of their own.
using ClockSource = std::function<Clock::time_point()>;

class VgaPlatform : public Platform {
public:
    void present(const Model& model) override;
    // The changed cells are the scroll: nothing is cheaper to do.
    void scroll_hint(int top, int bottom, bool up) override;
    std::string poll_key() override;
    void wait_for_input() override;
    Clock::time_point now() override;
    void wait_until(Clock::time_point deadline) override;
    void beep(double frequency, double ticks) override;
    // What the waiting screen offers the pointer; scrolling that came while
    // the program was busy is queued now, if this screen scrolls.
    void offer_hot_areas(const HotAreas& areas) override;

protected:
    explicit VgaPlatform(ClockSource clock);

    // Takes in the events that have come (keys through push_key); may throw
    // to end the program.
    virtual void take_events() = 0;
    // Asleep until an event comes or, given a time, at most that long.
    virtual void sleep(std::optional<Clock::duration> longest) = 0;
    // The painter has drawn these cells anew (never none): show them.
    virtual void show_cells(const std::vector<CellSpan>& spans) = 0;
    virtual void play_tone(double frequency, double seconds) = 0;

    // A key with no room left is dropped, as a full keyboard buffer drops it.
    void push_key(std::string key) { queue_key(keys_, std::move(key)); }
    // A gesture of the pointer: queued as the keys it stands for on the
    // waiting screen (PointerInput's rules); how many.
    int point(const Pointer& pointer);
    void forget_pointer() { pointer_.reset(); }
    void clear_keys() { keys_.clear(); }
    // The next present draws every cell (a new start of the page).
    void forget_picture() { painter_.clear(); }
    const Painter& painter() const { return painter_; }

private:
    void paint(const Model& model);
    // A blink phase that has turned since the last frame.
    void refresh();
    // When the picture changes by itself next, if it does.
    std::optional<Clock::time_point> next_change();

    ClockSource clock_;
    Clock::time_point epoch_;
    Painter painter_;
    std::deque<std::string> keys_;
    PointerInput pointer_;
};

}  // namespace prism::vga
