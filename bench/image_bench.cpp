// Decoding the 36 built-in screens against copying the same screens raw:
// what the crunched streams cost in time for what they save in bytes. The
// copy is a yardstick, not a goal: a screen decodes in a couple of
// microseconds, next to the 15 ms of one fade step that follows every full
// screen, so the decoder stays the plain loop it is.
#include <benchmark/benchmark.h>

#include <array>
#include <cstring>
#include <vector>

#include "console/console.hpp"
#include "console/headless_platform.hpp"
#include "screen/images/images.hpp"

namespace prism {
namespace {

struct BenchImage {
    ScreenImage (*image)();
    int offset;
};

constexpr BenchImage bench_images[] = {
    {ThemeChooser, 0},        {MainScreen0, 0},       {MainScreen1, 0},       {MainScreen2, 0},     {MainScreen3, 0},
    {MainScreen4, 0},         {MenuBackdrop0, 846},   {MenuBackdrop1, 846},   {MenuBackdrop2, 846}, {MenuBackdrop3, 846},
    {MenuBackdrop4, 846},     {HelpScreen, 0},        {GreetzMenu0, 1552},    {GreetzMenu1, 1440},  {GreetzMenu2, 720},
    {GreetzMenu3, 1440},      {GreetzMenu4, 2240},    {GreetingsScreen, 650}, {ExitBox, 1650},      {EndCredits, 0},
    {IntroductionMenu, 1334}, {ArticlesMenu, 1006},   {LiteratureMenu, 846},  {ReviewsMenu, 1334},  {ApplicationsMenu, 1334},
    {NotesFrame, 658},        {ReaderFrame, 0},       {ReaderFooterB, 0},     {ReaderHelp, 1474},   {RatingsScreen, 0},
    {ViewerHelp, 1474},       {SpeedPrompt, 168},     {ArtistForm, 0},        {CourierForm, 0},     {DistroForm, 0},
    {WriterForm, 0},
};

// The size of the original issue's 36 streams, for comparison.
constexpr double reference_stream_bytes = 32226;

std::size_t stream_length(ScreenImage image) { return static_cast<std::size_t>(image.code[-2] | (image.code[-1] << 8)); }

struct Screens {
    std::vector<ScreenBuffer> drawn;  // each image drawn over a blank screen
    long written_cells = 0;          // cells the 36 images write in all
    std::size_t stream_bytes = 0;
};

// Draws every image once; a cell counts as written when it differs from
// either of two different fillings of the screen.
Screens prepare(HeadlessPlatform& headless) {
    attach_platform(headless);
    Screens screens;
    for (const BenchImage& entry : bench_images) {
        std::array<ScreenBuffer, 2> after{};
        for (int fill = 0; fill < 2; ++fill) {
            screen_buffer().fill(static_cast<std::uint8_t>(fill == 0 ? 0x00 : 0xFF));
            draw_image(entry.image(), entry.offset);
            after[static_cast<std::size_t>(fill)] = screen_buffer();
        }
        for (int i = 0; i < screen_bytes; i += 2) {
            const auto at = static_cast<std::size_t>(i);
            if (after[0][at] != 0x00 || after[0][at + 1] != 0x00 || after[1][at] != 0xFF || after[1][at + 1] != 0xFF) ++screens.written_cells;
        }
        screens.drawn.push_back(after[0]);
        screens.stream_bytes += stream_length(entry.image());
    }
    return screens;
}

void BM_DecodeAllImages(benchmark::State& state) {
    HeadlessPlatform headless;
    const Screens screens = prepare(headless);
    for (auto _ : state) {
        for (const BenchImage& entry : bench_images) draw_image(entry.image(), entry.offset);
        benchmark::DoNotOptimize(screen_buffer().data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * screens.written_cells);
    state.counters["stream_bytes"] = static_cast<double>(screens.stream_bytes);
    state.counters["reference_bytes"] = reference_stream_bytes;
    state.counters["raw_bytes"] = static_cast<double>(screens.drawn.size() * screen_bytes);
}
BENCHMARK(BM_DecodeAllImages);

void BM_CopyAllScreensRaw(benchmark::State& state) {
    HeadlessPlatform headless;
    const Screens screens = prepare(headless);
    for (auto _ : state) {
        for (const ScreenBuffer& screen : screens.drawn) std::memcpy(screen_buffer().data(), screen.data(), screen_bytes);
        benchmark::DoNotOptimize(screen_buffer().data());
        benchmark::ClobberMemory();
    }
    // The same cells as the decoder, so that the two cells/s figures compare.
    state.SetItemsProcessed(state.iterations() * screens.written_cells);
}
BENCHMARK(BM_CopyAllScreensRaw);

}  // namespace
}  // namespace prism
