// The window backend: the magazine in an SDL2 window with the look of a VGA
// card in text mode (8x16 font, the DAC's own colours, blink, the underline
// cursor), keys from SDL's events and the beep as a square wave.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/platform.hpp"
#include "console/vga/canvas.hpp"
#include "console/vga/vga_platform.hpp"

namespace prism {

struct WindowSetup {
    std::string title = "Prism Magazine";
    int scale = 0;  // window size as a multiple of 640x400; 0: twice, or less when the display is smaller
    bool fullscreen = false;
    bool sound = true;  // open an audio device for the beep (when there is one)
    // Where F12 saves its pictures; empty: the current folder.
    std::filesystem::path screenshot_folder;
    vga::ClockSource clock;
};

// Clicks, drags, the wheel and the right button become the keys of the
// waiting screen's items (VgaPlatform::point).
// Any call that reads events ends the program (a ProgramEnd without credits)
// when the window's close button is used (status 0) or Ctrl-C is pressed in
// it (status 130, as the terminal's interrupt).
class WindowPlatform : public vga::VgaPlatform {
public:
    // Opens the window; throws ConsoleFailure with SDL's reason when it cannot.
    explicit WindowPlatform(WindowSetup setup = {});
    ~WindowPlatform() override;

    void write_stdout(std::string_view text) override;
    // Wide art is shown at its width, as far as the display has room.
    int viewer_columns(int art_columns) override;
    bool card_cell_shapes() override { return true; }

    bool fullscreen() const;
    void toggle_fullscreen();

    // How many frames have been drawn: a present of an unchanged model in
    // the same blink phase draws none.
    int frames_drawn() const;
    // F12: the screen as prism-YYYYMMDD-HHMMSS.png (with -2, -3... when that
    // is taken) in the screenshot folder; the file's path, or empty when
    // there is nothing on show yet or it could not be written (said on stderr).
    std::filesystem::path save_screenshot();

    // What the window shows now, read back from its surface at canvas size
    // (one pixel of each row, for art shown at the card's tall pixels).
    std::vector<vga::Pixel> shown_pixels();

    // A failure in a message box, for when the window (or none) is all the
    // user looks at. Does nothing where no box can be shown.
    static void show_failure(const std::string& title, const std::string& message);

private:
    void take_events() override;
    void sleep(std::optional<Clock::duration> longest) override;
    void show_cells(const std::vector<vga::CellSpan>& spans) override;
    void play_tone(double frequency, double seconds) override;

    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace prism
