// The page's picture of the model, kept up to date cell by cell: only the
// cells whose look changed since the last frame are drawn again, and the
// page is told which rows of pixels to copy to its canvas.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "console/platform.hpp"
#include "console/vga/canvas.hpp"

namespace prism::web {

// A run of changed cells in one row, 0-based and inclusive.
struct CellSpan {
    int row = 0;
    int first_column = 0;
    int last_column = 0;
    friend bool operator==(const CellSpan&, const CellSpan&) = default;
};

// A pixel as a canvas's ImageData holds it: the bytes red, green, blue and
// alpha in memory order.
using RgbaPixel = std::uint32_t;
RgbaPixel rgba_of(vga::Pixel pixel);

class CellPainter {
public:
    CellPainter();

    // Brings the picture up to `model` in `phase` and returns the cells it
    // drew (none when nothing looks different).
    std::vector<CellSpan> paint(const Model& model, vga::BlinkPhase phase);

    // Forgets what was drawn: the next paint draws every cell.
    void clear() { drawn_.reset(); }

    const Model* drawn() const { return drawn_ ? &*drawn_ : nullptr; }
    std::span<const RgbaPixel> pixels() const { return rgba_; }

private:
    std::optional<Model> drawn_;
    vga::BlinkPhase drawn_phase_;
    std::vector<vga::Pixel> pixels_;
    std::vector<RgbaPixel> rgba_;
};

// Which cells look different between `before` (in `before_phase`) and
// `after` (in `after_phase`), as runs from the first to the last changed
// cell of each row.
std::vector<CellSpan> changed_cells(const Model& before, vga::BlinkPhase before_phase, const Model& after,
                                    vga::BlinkPhase after_phase);

}  // namespace prism::web
