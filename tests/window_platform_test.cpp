// The window backend end to end, on SDL's dummy video driver (no display
// needed): events in, DOS keys out; the model in, the same pixels on the
// window; frames drawn only when something visible changed.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <functional>

#include "console/keys.hpp"
#include "console/vga/png_file.hpp"
#include "console/window/window_platform.hpp"
#include "data_file_fixture.hpp"
#include "screen/palette.hpp"

namespace prism {
namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;
using vga::render_model;

class WindowPlatformTest : public ::testing::Test {
protected:
    static WindowSetup setup_for(Clock::time_point* clock) {
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        WindowSetup setup;
        setup.sound = false;
        setup.scale = 2;
        setup.clock = [clock] { return *clock; };
        return setup;
    }
    WindowPlatformTest() : window(setup_for(&clock)) {
        model.dac = standard_dac();
        model.cursor_visible = false;
    }

    static void press(SDL_Keycode key, Uint16 modifiers = KMOD_NONE) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.state = SDL_PRESSED;
        event.key.keysym.sym = key;
        event.key.keysym.mod = modifiers;
        SDL_PushEvent(&event);
        event.type = SDL_KEYUP;
        event.key.state = SDL_RELEASED;
        SDL_PushEvent(&event);
    }
    static void type(const char* text) {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        std::strncpy(event.text.text, text, sizeof event.text.text - 1);
        SDL_PushEvent(&event);
    }
    static void push(Uint32 type) {
        SDL_Event event{};
        event.type = type;
        SDL_PushEvent(&event);
    }
    std::vector<std::string> keys() {
        std::vector<std::string> out;
        for (auto key = window.poll_key(); !key.empty(); key = window.poll_key()) out.push_back(key);
        return out;
    }
    void put(int row, int column, char character, std::uint8_t attribute) {
        const auto at = cell_offset(row - 1, column - 1);
        model.cells[at] = static_cast<std::uint8_t>(character);
        model.cells[at + 1] = attribute;
    }

    Clock::time_point clock = Clock::time_point{} + 1h;
    WindowPlatform window;
    Model model;
};

TEST_F(WindowPlatformTest, EventsBecomeKeysOnce) {
    // Alt-B is a key press; the "b" that X11 also types for it is no second key.
    press(SDLK_b, KMOD_LALT);
    type("b");
    // A plain letter comes as text only; its press gives nothing.
    press(SDLK_x);
    type("x");
    press(SDLK_DOWN);
    type("\xc3\xa9");  // é
    press(SDLK_RETURN);
    EXPECT_EQ(keys(), (std::vector<std::string>{std::string(key::alt_b), "x", std::string(key::down), "\x82", "\r"}));
    // Text typed with no press of its own (an input method) after a key that
    // makes none is still text.
    type("q");
    EXPECT_EQ(keys(), std::vector<std::string>{"q"});
}

// The mouse on the window (scale 2: a cell is 16x32 window pixels): a
// click on an item walks to it and opens it, a drag or the wheel scrolls, a
// quick drag flings a page, the right button or a long hold is Esc.
TEST_F(WindowPlatformTest, ThePointerBecomesTheKeysOfTheItemsOffered) {
    HotAreas menu = list_areas(1, 3);
    add_item(menu, 10, 20, " One  ", 1);
    add_item(menu, 11, 20, " Two  ", 2);
    add_item(menu, 12, 20, " Three", 3);
    const HotAreas text = scrolling_areas("a text");
    const auto x_of = [](int column) { return (column - 1) * 16 + 8; };
    const auto y_of = [](double row) { return static_cast<int>((row - 1) * 32 + 16); };
    const auto button = [](Uint32 type, Uint8 which, int x, int y) {
        SDL_Event event{};
        event.type = type;
        event.button.button = which;
        event.button.x = x;
        event.button.y = y;
        SDL_PushEvent(&event);
    };
    const auto move_to = [](int x, int y) {
        SDL_Event event{};
        event.type = SDL_MOUSEMOTION;
        event.motion.x = x;
        event.motion.y = y;
        SDL_PushEvent(&event);
    };
    // The keys that come while a gesture is under way, and after it.
    std::vector<std::string> got;
    const auto pump = [&] {
        for (auto& key : keys()) got.push_back(std::move(key));
    };
    struct Case {
        const char* what;
        const HotAreas& areas;
        std::function<void()> gesture;
        std::vector<std::string> expected;
    };
    const std::string down(key::down), up(key::up), enter(key::enter), escape(key::escape);
    const Case cases[] = {
        {"a click on the third item", menu,
         [&] {
             button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, x_of(22), y_of(12));
             button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, x_of(22), y_of(12));
         },
         {up, enter}},
        {"a click beside the items", menu,
         [&] {
             button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, x_of(60), y_of(12));
             button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, x_of(60), y_of(12));
         },
         {}},
        {"the right button", menu, [&] { button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, x_of(60), y_of(12)); }, {escape}},
        {"a long hold", menu,
         [&] {
             button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, x_of(22), y_of(11));
             pump();
             clock += 700ms;
             button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, x_of(22), y_of(11));
         },
         {escape}},
        {"two wheel notches down", text,
         [&] {
             SDL_Event event{};
             event.type = SDL_MOUSEWHEEL;
             event.wheel.y = -2;
             SDL_PushEvent(&event);
         },
         std::vector<std::string>(6, down)},
        {"a slow drag three rows up", text,
         [&] {
             button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, x_of(40), y_of(15));
             for (int step = 1; step <= 6; ++step) {
                 pump();
                 clock += 100ms;
                 move_to(x_of(40), y_of(15 - step * 0.5));
             }
             pump();
             clock += 200ms;
             button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, x_of(40), y_of(12));
         },
         {down, down, down}},
        {"a quick drag down flings a page back", text,
         [&] {
             button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, x_of(40), y_of(5));
             pump();
             clock += 20ms;
             move_to(x_of(40), y_of(7));
             pump();
             clock += 20ms;
             button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, x_of(40), y_of(7));
         },
         {up, up, std::string(key::page_up)}},
    };
    for (const auto& c : cases) {
        got.clear();
        window.offer_hot_areas(c.areas);
        c.gesture();
        pump();
        EXPECT_EQ(got, c.expected) << c.what;
    }
}

TEST_F(WindowPlatformTest, FullScreenKeysStayWithTheWindow) {
    press(SDLK_F11);
    press(SDLK_RETURN, KMOD_LALT);
    press(SDLK_F10);  // the function keys that are not the window's go on
    EXPECT_EQ(keys(), std::vector<std::string>{"\0\x44"s});
}

TEST_F(WindowPlatformTest, WaitingReturnsOnceAKeyIsThere) {
    type("k");
    window.wait_for_input();
    type("m");
    window.wait_until(window.now());  // a deadline already met still takes in the events
    EXPECT_EQ(keys(), (std::vector<std::string>{"k", "m"}));
}

// The close button and Ctrl-C unwind like the magazine's own end (each in a
// window of its own: SDL holds back events queued after an unwinding poll
// until the next one).
int status_of_end(WindowPlatform& window) {
    try {
        (void)window.poll_key();
    } catch (const ProgramEnd& closed) {
        EXPECT_FALSE(closed.credits) << "closing the window leaves no credits behind";
        return closed.status;
    }
    return -1;
}

TEST_F(WindowPlatformTest, TheCloseButtonEndsTheProgram) {
    push(SDL_QUIT);
    EXPECT_EQ(status_of_end(window), 0);
}

TEST_F(WindowPlatformTest, CtrlCEndsTheProgramAsAnInterrupt) {
    press(SDLK_c, KMOD_LCTRL);
    EXPECT_EQ(status_of_end(window), 130);
}

TEST_F(WindowPlatformTest, TheWindowShowsTheCanvas) {
    put(1, 1, 'P', 0x1F);
    put(12, 40, '\xB1', 0x6E);  // brown, DAC entry 20
    put(25, 80, '\xDB', 0x0D);
    window.present(model);
    EXPECT_EQ(window.shown_pixels(), render_model(model, {true, false}));
    // A palette change alone is a new frame, in the new colours.
    model.dac[20] = {63, 0, 0};
    window.present(model);
    const auto shown = window.shown_pixels();
    EXPECT_EQ(shown, render_model(model, {true, false}));
    EXPECT_EQ(shown[static_cast<std::size_t>(11 * 16 * vga::canvas_width + 39 * 8)], 0xFF0000u);  // the shade's dark top-left pixel
}

TEST_F(WindowPlatformTest, TheWindowTakesTheSizeOfTheArtViewersScreen) {
    // Wide art, 9-pixel cells, the card's tall pixels, then the magazine's
    // screen again: each shows whole at its own size, the window resized to
    // it at its scale (2), or at 1 where the display has no room for that.
    struct Case {
        int columns;
        bool nine_pixels, tall;
        int width, height;  // the picture's as shown
    };
    const Case cases[] = {{160, false, false, 1280, 400}, {100, true, false, 900, 400}, {80, true, true, 720, 540},
                          {132, false, true, 1056, 480},  {80, false, false, 640, 400}};
    SDL_Rect display{};
    ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &display), 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.columns) + (c.nine_pixels ? " nine" : "") + (c.tall ? " tall" : ""));
        Model m = model;
        m.columns = c.columns;
        m.nine_pixel_cells = c.nine_pixels;
        m.tall_pixels = c.tall;
        m.wider_cells.assign(static_cast<std::size_t>(cell_bytes * screen_rows * (c.columns - screen_columns)), 0);
        cell_at(m, 3, 2)[0] = '\xC4';
        cell_at(m, 3, 2)[1] = 0x1E;
        cell_at(m, 24, c.columns - 1)[0] = '\xDB';
        cell_at(m, 24, c.columns - 1)[1] = 0x0C;
        window.present(m);
        EXPECT_EQ(window.shown_pixels(), render_model(m, {true, false}));
        int width = 0, height = 0;
        SDL_GetWindowSize(SDL_GetWindowFromID(1), &width, &height);
        const int scale = c.width * 2 <= display.w && c.height * 2 <= display.h ? 2 : 1;
        EXPECT_EQ(width, c.width * scale);
        EXPECT_EQ(height, c.height * scale);
        // The next frame draws only what changed, on the same canvas.
        const int frames = window.frames_drawn();
        cell_at(m, 24, c.columns - 1)[1] = 0x0A;
        window.present(m);
        EXPECT_EQ(window.frames_drawn(), frames + 1);
        EXPECT_EQ(window.shown_pixels(), render_model(m, {true, false}));
    }
}

TEST_F(WindowPlatformTest, F12SavesThePictureInTheCurrentFolderAndIsNoKey) {
    testing::TemporaryFolder folder;
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(folder.path());
    put(3, 4, 'S', 0x8E);  // blinking: the picture shows the glyph
    put(3, 5, 'H', 0x1F);
    window.present(model);
    press(SDLK_F12);
    press(SDLK_F12);
    const auto got = keys();
    std::vector<std::filesystem::path> saved;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) saved.push_back(entry.path().filename());
    std::filesystem::current_path(previous);

    EXPECT_TRUE(got.empty());
    ASSERT_EQ(saved.size(), 2u);  // the second press in the same second gets its own name
    std::sort(saved.begin(), saved.end());
    for (const auto& name : saved) {
        EXPECT_TRUE(name.string().starts_with("prism-")) << name;
        EXPECT_EQ(name.extension(), ".png");
        const auto picture = vga::read_png(folder.path() / name);
        EXPECT_EQ(picture.width, vga::canvas_width);
        EXPECT_EQ(picture.height, vga::canvas_height);
        EXPECT_EQ(picture.pixels, render_model(model, {true, true}));
    }
}

TEST_F(WindowPlatformTest, FramesAreDrawnOnlyWhenTheirPictureChanges) {
    put(2, 2, 'a', 0x07);
    window.present(model);
    const int first = window.frames_drawn();
    window.present(model);
    model.cursor_row = 9;  // a hidden cursor moving shows nothing new
    window.present(model);
    EXPECT_EQ(window.frames_drawn(), first);

    // Nothing blinks: time passing draws nothing.
    clock += blink_half_period;
    (void)window.poll_key();
    EXPECT_EQ(window.frames_drawn(), first);

    // A blinking cell turns with the clock while the program waits for keys.
    put(2, 2, 'a', 0x87);
    window.present(model);
    EXPECT_EQ(window.frames_drawn(), first + 1);
    EXPECT_EQ(window.shown_pixels(), render_model(model, {false, false}));
    clock += blink_half_period;
    (void)window.poll_key();
    EXPECT_EQ(window.frames_drawn(), first + 2);
    EXPECT_EQ(window.shown_pixels(), render_model(model, {true, false}));

    // So does the cursor.
    put(2, 2, 'a', 0x07);
    model.cursor_visible = true;
    window.present(model);
    EXPECT_EQ(window.shown_pixels(), render_model(model, {true, true}));
    clock += cursor_blink_half_period;
    (void)window.poll_key();
    EXPECT_EQ(window.shown_pixels(), render_model(model, {true, false}));
}

}  // namespace
}  // namespace prism
