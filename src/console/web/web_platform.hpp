// The web backend: the magazine in a browser page. The model is drawn on the
// page's canvas cell by cell with the VGA look (8x16 font, the DAC's own
// colours, blink, the underline cursor), keys come from the page's key
// events, the beep is a Web Audio square wave and the files the program
// writes are offered as downloads. Every wait hands control back to the
// browser until a key, a timer or the next blink change.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/platform.hpp"
#include "console/vga/vga_platform.hpp"
#include "console/web/browser_keys.hpp"
#include "console/web/rgba_canvas.hpp"

namespace prism {

class WebPlatform : public vga::VgaPlatform {
public:
    // `clock`: when empty, the steady clock.
    explicit WebPlatform(vga::ClockSource clock = {});
    ~WebPlatform() override;

    void write_stdout(std::string_view text) override;
    void output_closed(const std::string& path) override;
    std::string poll_key() override;
    void wait_until(Clock::time_point deadline) override;
    bool before_read(const std::string& path, long offset, std::size_t length) override;
    void offer_hot_areas(const HotAreas& areas) override;
    void place_changed(std::string_view place) override;
    // Art files open at their own width, up to 400 columns.
    int viewer_columns(int art_columns) override;

    // A key event from the page; true when it became a DOS key (and the
    // browser's own action for it is to be stopped).
    bool take_key(const web::BrowserKey& event);

    // A gesture on the screen: queued as the keys it stands for on the
    // screen that waits now (PointerInput's rules); how many.
    int take_pointer(const Pointer& pointer) { return point(pointer); }

    // Keys that walk to where a link points, played with no pauses between
    // the screens they pass; the screen they land on opens as usual.
    void catch_up(const std::vector<std::string>& keys);

    // Art files the reader hands the page (dropped or picked) are shown by
    // `show` in the platform's next wait, over whatever the magazine shows.
    void set_file_viewer(std::function<void(const std::string& path)> show);
    void take_file(std::string path);

    // The program has ended (status) or failed (the failure's text): the page
    // says so beside the last screen and offers to start again. Returns when
    // the reader asks for that.
    void wait_for_restart(int status, const std::string& failure);

    // What the canvas shows, 25 rows of 80 characters in UTF-8.
    std::string screen_text() const;

    static WebPlatform* current();

private:
    void take_events() override;
    void sleep(std::optional<Clock::duration> longest) override;
    void show_cells(const std::vector<vga::CellSpan>& spans) override;
    void play_tone(double frequency, double seconds) override;

    // One file at a time: a file given while one is shown waits its turn.
    bool show_waiting_file();

    web::RgbaCanvas canvas_;
    std::size_t catching_up_ = 0;  // how many of the queued keys a link put there
    std::function<void(const std::string&)> show_file_;
    std::deque<std::string> files_;
    bool showing_file_ = false;
};

}  // namespace prism
