// What the terminal backend writes for the magazine's typical frames, in
// bytes (the "bytes" counters; time is a side issue next to a slow link):
// a busy first frame, a menu label, an unchanged frame, a fade, a scroll.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "console/terminal/terminal_output.hpp"
#include "model_cells.hpp"
#include "screen/palette.hpp"

namespace prism {
namespace {

using terminal::ColourMode;
using terminal::FrameWriter;
using terminal::GlyphEncoding;
using terminal::TerminalSize;

constexpr TerminalSize terminal_size{80, 25};
// Exclusive ceiling, in bytes, for one hinted scroll step: 1023 passes and 1024 fails the run.
constexpr std::size_t scroll_budget = 1024;

using testing::put;
using testing::put_text;

// ANSI art: runs of shading, blocks and letters in changing colours.
Model busy_screen() {
    // The fixed seed and plain modulo draws give the same screen on every run and with every
    // standard library, so byte counts can be compared. The standard pins down this engine's
    // sequence but not that of its distributions.
    std::mt19937 random(1994);
    constexpr std::string_view glyphs = "\xb0\xb1\xb2\xdb\xdc\xdf\xc4\xcd\xba abcdefghijklmnopqrstuvwxyz";
    Model model;
    model.dac = standard_dac();
    model.cursor_visible = false;
    for (int row = 1; row <= screen_rows; ++row)
        for (int column = 1; column <= screen_columns;) {
            // Runs are 1 to 8 cells in one attribute, cut off at the right edge. The inner loop
            // advances the column for both loops, so a run of at least 1 is what makes the outer
            // loop end.
            const int run = 1 + static_cast<int>(random() % 8);
            // Values 0 to 127 leave the attribute's top bit clear: any of 16 foregrounds on
            // backgrounds 0 to 7.
            const auto attribute = static_cast<std::uint8_t>(random() % 128);
            for (int i = 0; i < run && column <= screen_columns; ++i, ++column)
                put(model, row, column, static_cast<std::uint8_t>(glyphs[random() % glyphs.size()]), attribute);
        }
    return model;
}

// A page of an article in the reader: rows 6..23 of grey text, each row
// its own line of the article.
Model reader_screen() {
    constexpr std::string_view article =
        "The scene never slept: every weekend another party, another release, another "
        "late night on the phone lines with a modem screaming in the next room. Crews "
        "came and went, groups merged and split, and the art packs kept on arriving. ";
    Model model = busy_screen();
    for (int row = 6; row <= 23; ++row) {
        // Blanks the full row first, since the text covers only columns 3 to 72 and the busy
        // screen would show at both sides.
        put_text(model, row, 1, std::string(80, ' '), 0x07);
        // The article has 230 characters, so the offset stays below 160 and 70 characters are
        // always available. Row 6 starts at 174 % 160 = 14 and row 7 at 203 % 160 = 43; no two of
        // the 18 rows share an offset, so a scroll really changes each one.
        const auto start = static_cast<std::size_t>(row * 29) % (article.size() - 70);
        put_text(model, row, 3, article.substr(start, 70), 0x07);
    }
    return model;
}

// Changes only palette entries, never cells. Colour 0 is left as it is, and each colour reaches
// its DAC entry through the table, not by its own number.
void set_level(Model& model, int level) {
    for (int colour = 1; colour < 16; ++colour)
        model.dac[static_cast<std::size_t>(dac_entry_of_colour[static_cast<std::size_t>(colour)])] = colour_at_level(colour, level);
}

void scroll_model_up(Model& model, int top, int bottom) {
    // Rows count from 1, so row top + 1 begins at top * row_bytes: for 6 and 23, rows 7 to 23 land
    // on 6 to 22. The ranges overlap, which std::copy allows because the destination starts before
    // the source.
    std::copy(model.cells.begin() + top * row_bytes, model.cells.begin() + bottom * row_bytes, model.cells.begin() + (top - 1) * row_bytes);
    for (int column = 1; column <= screen_columns; ++column) put(model, bottom, column, ' ', 0);
}

ColourMode mode_of(const benchmark::State& state) { return static_cast<ColourMode>(state.range(0)); }

void name_mode(benchmark::State& state) { state.SetLabel(terminal::name_of(mode_of(state))); }

void BM_FirstFrameOfBusyScreen(benchmark::State& state) {
    const auto model = busy_screen();
    std::size_t bytes = 0;
    for (auto _ : state) {
        // A new writer for each iteration, so that every present is a first frame.
        FrameWriter writer(mode_of(state), GlyphEncoding::utf8);
        std::string out;
        writer.present(model, terminal_size, true, out);
        bytes = out.size();
        benchmark::DoNotOptimize(out);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    name_mode(state);
}

void BM_MenuLabelHighlighted(benchmark::State& state) {
    auto model = busy_screen();
    FrameWriter writer(mode_of(state), GlyphEncoding::utf8);
    std::string out;
    // Brings the writer up to date before timing, so the loop counts the label's change and not
    // the first frame.
    writer.present(model, terminal_size, true, out);
    std::size_t bytes = 0;
    bool highlighted = false;
    for (auto _ : state) {
        highlighted = !highlighted;
        // The attribute alternates between 0x70 and 0x1F, so each present finds the label's 14
        // cells changed.
        put_text(model, 9, 33, " Reviews      ", highlighted ? 0x70 : 0x1F);
        out.clear();
        writer.present(model, terminal_size, true, out);
        bytes = out.size();
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    name_mode(state);
}

void BM_UnchangedFrame(benchmark::State& state) {
    const auto model = busy_screen();
    FrameWriter writer(mode_of(state), GlyphEncoding::utf8);
    std::string out;
    writer.present(model, terminal_size, true, out);
    std::size_t bytes = 0;
    for (auto _ : state) {
        out.clear();
        writer.present(model, terminal_size, true, out);
        bytes = out.size();
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    name_mode(state);
}

// One fade out: 22 palette levels, each presented.
void BM_FadeOut(benchmark::State& state) {
    auto model = busy_screen();
    std::size_t bytes = 0;
    for (auto _ : state) {
        FrameWriter writer(mode_of(state), GlyphEncoding::utf8);
        std::string out;
        // The model outlives the iteration and the last fade left it at level 0, so it returns to
        // full before the new writer's first frame, whose bytes are not counted.
        set_level(model, palette_levels);
        writer.present(model, terminal_size, true, out);
        bytes = 0;
        for (int level = palette_levels; level >= 0; --level) {
            set_level(model, level);
            out.clear();
            writer.present(model, terminal_size, true, out);
            // Summed over the whole fade, from palette_levels down to 0 inclusive, where the other
            // benchmarks report a single frame.
            bytes += out.size();
        }
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    name_mode(state);
}

// The reader moves its text one row: with the scroll hint the terminal
// scrolls rows 6..23 itself and gets one new row; without it, every row of
// the window is drawn again.
void BM_ReaderScrollStep(benchmark::State& state) {
    const bool hinted = state.range(1) != 0;
    std::size_t bytes = 0;
    for (auto _ : state) {
        // Each iteration needs an unscrolled screen already presented by its own writer; building
        // that stays out of the time.
        state.PauseTiming();
        auto model = reader_screen();
        FrameWriter writer(mode_of(state), GlyphEncoding::utf8);
        std::string out;
        writer.present(model, terminal_size, true, out);
        out.clear();
        state.ResumeTiming();
        scroll_model_up(model, 6, 23);
        put_text(model, 23, 3, "and the next issue was always due on Friday, whatever the teachers said", 0x07);
        // The hint comes before present and shares its buffer, so the count covers both. The model
        // has scrolled either way, so both variants end on the same picture.
        if (hinted) writer.scroll(6, 23, true, out);
        writer.present(model, terminal_size, true, out);
        bytes = out.size();
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    state.SetLabel(std::string(terminal::name_of(mode_of(state))) + (hinted ? ", scroll region" : ", repainted"));
    if (hinted && bytes >= scroll_budget) state.SkipWithError("a scroll step costs 1 KB or more");
}

void all_modes(benchmark::internal::Benchmark* benchmark) {
    for (auto mode : {ColourMode::palette, ColourMode::truecolor, ColourMode::xterm256, ColourMode::ansi16})
        benchmark->Arg(static_cast<int>(mode));
}

BENCHMARK(BM_FirstFrameOfBusyScreen)->Apply(all_modes);
BENCHMARK(BM_MenuLabelHighlighted)->Apply(all_modes);
BENCHMARK(BM_UnchangedFrame)->Apply(all_modes);
BENCHMARK(BM_FadeOut)->Apply(all_modes);
// Four runs: the first list is range(0), the mode, and the second is range(1), with 1 for hinted
// and 0 for repainted.
BENCHMARK(BM_ReaderScrollStep)->ArgsProduct({{static_cast<int>(ColourMode::palette), static_cast<int>(ColourMode::truecolor)}, {1, 0}});

}  // namespace
}  // namespace prism
