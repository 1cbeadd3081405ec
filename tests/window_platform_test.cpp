// The window backend end to end, on SDL's dummy video driver (no display
// needed): events in, DOS keys out; the model in, the same pixels on the
// window; frames drawn only when something visible changed.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <cstring>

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
