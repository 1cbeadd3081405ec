// The window backend: the magazine in an SDL2 window with the look of a VGA
// card in text mode (8x16 font, the DAC's own colours, blink, the underline
// cursor), keys from SDL's events and the beep as a square wave.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/platform.hpp"
#include "console/vga/canvas.hpp"

namespace prism {

// Thrown from any call that reads events when the window's close button is
// used (status 0) or Ctrl-C is pressed in it (status 130, as the terminal's
// interrupt). It unwinds to main like the magazine's own end.
struct WindowClosed {
    int status = 0;
};

struct WindowSetup {
    std::string title = "Prism Magazine";
    int scale = 0;  // window size as a multiple of 640x400; 0: twice, or less when the display is smaller
    bool fullscreen = false;
    bool sound = true;  // open an audio device for the beep (when there is one)
    // Where F12 saves its pictures; empty: the current folder.
    std::filesystem::path screenshot_folder;
    // When empty, the steady clock. Blink phases are measured against it.
    std::function<Clock::time_point()> clock;
};

class WindowPlatform : public Platform {
public:
    // Opens the window; throws ConsoleFailure with SDL's reason when it cannot.
    explicit WindowPlatform(WindowSetup setup = {});
    ~WindowPlatform() override;

    void present(const Model& model) override;
    void scroll_hint(int top, int bottom, bool up) override;
    std::string poll_key() override;
    void wait_for_input() override;
    Clock::time_point now() override;
    void wait_until(Clock::time_point deadline) override;
    void beep(double frequency, double ticks) override;
    void write_stdout(std::string_view text) override;
    // Clicks, drags, the wheel and the right button become the keys of the
    // waiting screen's items (PointerInput's rules).
    void offer_hot_areas(const HotAreas& areas) override;

    bool fullscreen() const;
    void toggle_fullscreen();

    // How many frames have been drawn: a present of an unchanged model in
    // the same blink phase draws none.
    int frames_drawn() const;
    // F12: the screen as prism-YYYYMMDD-HHMMSS.png (with -2, -3... when that
    // is taken) in the screenshot folder; the file's path, or empty when
    // there is nothing on show yet or it could not be written (said on stderr).
    std::filesystem::path save_screenshot();

    // What the window shows now, read back from its surface at canvas size.
    std::vector<vga::Pixel> shown_pixels();

    // A failure in a message box, for when the window (or none) is all the
    // user looks at. Does nothing where no box can be shown.
    static void show_failure(const std::string& title, const std::string& message);

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace prism
