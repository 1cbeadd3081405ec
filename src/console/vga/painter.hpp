// The one VGA painter: the picture of the model kept up to date by the cells
// whose look changed, as runs of cells a row, with the blink phase the
// model shows at a moment and the moment its picture next changes by
// itself. The window blits the runs it paints, the page copies them to its
// canvas; a screenshot draws the whole (render_model).
#pragma once

#include <chrono>
#include <optional>
#include <span>
#include <vector>

#include "console/platform.hpp"
#include "console/vga/canvas.hpp"

namespace prism::vga {

// A run of cells in one row, 0-based and inclusive.
struct CellSpan {
    int row = 0;
    int first_column = 0;
    int last_column = 0;
    friend bool operator==(const CellSpan&, const CellSpan&) = default;
};

// What `model` shows `since_start` after the screen was first shown: its
// blinking cells turn only when it has some (and no iCE colours), the
// cursor only when it is visible.
constexpr BlinkPhase phase_of(const Model& model, Clock::duration since_start) {
    const BlinkPhase phase = blink_phase_at(since_start);
    return {!model_blinks(model) || phase.characters_shown, model.cursor_visible && phase.cursor_shown};
}

// When (since start) the picture of `model` next changes by itself after
// `since_start`; never when nothing in it blinks and no cursor shows.
constexpr std::optional<Clock::duration> next_picture_change(const Model& model, Clock::duration since_start) {
    if (!model.cursor_visible && !model_blinks(model)) return std::nullopt;
    return next_phase_change(since_start);
}

// Which cells look different between `before` (in `before_phase`) and
// `after` (in `after_phase`): each row's run from its first to its last
// changed cell. A cell looks different when its character, attribute or
// exact colours changed, when a DAC entry it is drawn in changed, when iCE
// colours turned and it has bit 7, when the card's font changed, when it
// blinks and the blink turned, or when the cursor came, went or turned in
// it.
std::vector<CellSpan> changed_cells(const Model& before, BlinkPhase before_phase, const Model& after,
                                    BlinkPhase after_phase);

// How long the beep of `ticks` clock ticks (18.2 a second) sounds: never
// shorter than one 11 ms click of the speaker.
double tone_seconds(double ticks);

class Painter {
public:
    Painter();

    // Brings the picture up to `model` in `phase` and returns the cells it
    // drew: every cell the first time (and after clear), then only the cells
    // whose look changed, none for the same picture.
    std::vector<CellSpan> paint(const Model& model, BlinkPhase phase);

    // Forgets what was drawn: the next paint draws every cell.
    void clear() { drawn_.reset(); }

    // The model the picture shows, or none before the first paint.
    const Model* drawn() const { return drawn_ ? &*drawn_ : nullptr; }
    // canvas_pixels pixels, row-major.
    std::span<const Pixel> pixels() const { return pixels_; }

private:
    std::optional<Model> drawn_;
    BlinkPhase drawn_phase_;
    std::vector<Pixel> pixels_;
};

}  // namespace prism::vga
