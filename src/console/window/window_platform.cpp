// The window backend put together: an SDL window whose surface shows the
// canvas scaled by whole pixels and letterboxed, updated only where cells
// changed (a blinking cursor costs one cell, not the window); SDL's event
// queue for keys; its audio queue for the beep.
#include "console/window/window_platform.hpp"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <iostream>
#include <optional>
#include <thread>
#include <utility>
#include <variant>

#include "console/bios_keys.hpp"
#include "console/console.hpp"
#include "console/keys.hpp"
#include "console/vga/png_file.hpp"
#include "console/window/window_keys.hpp"

namespace prism {

using namespace window;
using namespace vga;

namespace {
constexpr int default_scale = 2;
constexpr int closed_status = 0;
// The widest screen the window gives wide art, whatever the display.
constexpr int most_window_columns = 400;

// The beep: a square wave as the PC speaker made it, no more than a second
// queued up.
constexpr int sample_rate = 44100;
constexpr Sint16 tone_amplitude = 6000;
constexpr Uint32 most_queued_bytes = sample_rate * sizeof(Sint16);
constexpr Uint16 audio_buffer_samples = 512;  // about 12 ms: a click is heard when it is asked for

// Below this a wait sleeps instead of asking SDL, whose timeouts are whole
// milliseconds; delay ticks are far shorter.
constexpr auto shortest_event_wait = std::chrono::milliseconds(2);

// The sound libraries under SDL (ALSA's above all) report a machine without
// a sound device on stderr, line after line. No sound only means a silent
// beep, so their stderr goes to /dev/null while the device is looked for.
class QuietStderr {
public:
    QuietStderr() {
        std::fflush(stderr);
        saved_ = ::dup(STDERR_FILENO);
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
        if (null >= 0) ::close(null);
    }
    ~QuietStderr() {
        std::fflush(stderr);
        if (saved_ < 0) return;
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_ = -1;
};

struct SdlDeleter {
    void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};

[[noreturn]] void fail(const std::string& what) {
    throw ConsoleFailure("Prism cannot open its window: " + what + " (" + SDL_GetError() + ")");
}

bool invisible_driver_unasked() {
    const std::string_view driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (driver != "offscreen" && driver != "dummy") return false;
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    return asked == nullptr || std::string_view(asked).find(driver) == std::string_view::npos;
}

// Keys whose press can also arrive as text: SDL names them by their character.
bool makes_text(SDL_Keycode key) {
    return !(key & SDLK_SCANCODE_MASK) && key >= SDLK_SPACE && key != SDLK_DELETE;
}

// Whole milliseconds for SDL's timeouts, kept within an int.
int milliseconds_in(Clock::duration span) {
    constexpr std::chrono::milliseconds longest{std::chrono::hours(1)};
    return static_cast<int>(std::clamp(std::chrono::duration_cast<std::chrono::milliseconds>(span),
                                       std::chrono::milliseconds::zero(), longest)
                                .count());
}
}  // namespace

struct WindowPlatform::State {
    WindowSetup setup;
    const Painter& painter;
    std::unique_ptr<SDL_Window, SdlDeleter> window;
    std::unique_ptr<SDL_Surface, SdlDeleter> canvas;  // over the painter's pixels
    int frames = 0;
    bool fullscreen = false;
    int scale = default_scale;  // the window's size as a multiple of the canvas when not resized by hand

    // What handle() takes in, for the platform's queue: keys, and gestures
    // of the pointer, in the order they came.
    std::deque<std::variant<std::string, Pointer>> taken;
    // The last key press became a key of its own, so the text it may also
    // produce (Alt-X gives "x" on X11) is not a second key.
    bool press_taken = false;

    bool audio_tried = false;
    SDL_AudioDeviceID audio = 0;

    // The left button's press while it is held (a click, a drag that
    // scrolls, a long hold).
    struct Press {
        int x = 0, y = 0;
        Clock::time_point at;
        int rows_sent = 0;
        bool dragging = false;
        std::deque<std::pair<Clock::time_point, int>> track;  // the last moments' heights, for a fling
    };
    std::optional<Press> press;

    State(WindowSetup s, const Painter& p) : setup(std::move(s)), painter(p) {}
    ~State() {
        if (audio) SDL_CloseAudioDevice(audio);
        canvas.reset();
        window.reset();
        SDL_Quit();
    }

    // The canvas's size and the height it is shown at (taller for art that
    // asks for the card's tall pixels).
    struct CanvasShape {
        int width = canvas_width, height = canvas_height, shown_height = canvas_height, cell_width = glyph_width;
    };
    CanvasShape shape() const {
        const Model* drawn = painter.drawn();
        if (!drawn) return {};
        return {canvas_width_of(*drawn), canvas_height, vga::shown_height(*drawn, canvas_height), cell_width_of(*drawn)};
    }

    // The pointer's moments are measured on the platform's clock.
    Clock::time_point now() const { return setup.clock ? setup.clock() : Clock::now(); }

    // Where the canvas goes in the window: the largest whole multiple that
    // fits, centred with black around it.
    struct Placement {
        int x = 0, y = 0, scale = 1;
        CanvasShape shape;
        // The window row where canvas row `y` starts.
        int row_at(int canvas_y) const { return y + canvas_y * shape.shown_height * scale / shape.height; }
    };
    Placement placement_in(const SDL_Surface& surface) const {
        const CanvasShape picture = shape();
        const int fits = std::max(1, std::min(surface.w / picture.width, surface.h / picture.shown_height));
        return {(surface.w - picture.width * fits) / 2, (surface.h - picture.shown_height * fits) / 2, fits, picture};
    }

    // The canvas's cells `cells` onto the window's surface; returns where they went.
    SDL_Rect blit(SDL_Surface& surface, const CellSpan& cells) {
        const auto place = placement_in(surface);
        const int cell_width = place.shape.cell_width;
        SDL_Rect from{cells.first_column * cell_width, cells.row * glyph_height,
                      (cells.last_column - cells.first_column + 1) * cell_width, glyph_height};
        const int top = place.row_at(from.y);
        SDL_Rect to{place.x + from.x * place.scale, top, from.w * place.scale, place.row_at(from.y + from.h) - top};
        if (place.scale == 1 && to.h == from.h)
            SDL_BlitSurface(canvas.get(), &from, &surface, &to);
        else
            SDL_BlitScaled(canvas.get(), &from, &surface, &to);
        return to;
    }

    void repaint() {
        SDL_Surface* surface = SDL_GetWindowSurface(window.get());
        if (!surface) return;
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
        const int columns = painter.drawn() ? painter.drawn()->columns : screen_columns;
        for (int row = 0; row < screen_rows; ++row) blit(*surface, {row, 0, columns - 1});
        SDL_UpdateWindowSurface(window.get());
    }

    // Only the cells that changed are uploaded: a blinking cursor is one
    // cell twice a second.
    void show(const std::vector<CellSpan>& spans) {
        ++frames;
        if (canvas_moved()) {
            fit_canvas();
            return;
        }
        SDL_Surface* surface = SDL_GetWindowSurface(window.get());
        if (!surface) return;
        std::vector<SDL_Rect> areas;
        areas.reserve(spans.size());
        for (const auto& span : spans) areas.push_back(blit(*surface, span));
        SDL_UpdateWindowSurfaceRects(window.get(), areas.data(), static_cast<int>(areas.size()));
    }

    // The painter's picture is of another size (wide art, 9-pixel cells)
    // or has moved: the surface over it is made anew.
    bool canvas_moved() const {
        return !canvas || canvas->pixels != painter.pixels().data() || canvas->w != painter.width();
    }

    void fit_canvas() {
        const CanvasShape canvas_shape = shape();
        canvas.reset(SDL_CreateRGBSurfaceWithFormatFrom(const_cast<Pixel*>(painter.pixels().data()), canvas_shape.width,
                                                        canvas_shape.height, 32, canvas_shape.width * static_cast<int>(sizeof(Pixel)),
                                                        SDL_PIXELFORMAT_RGB888));
        if (!canvas) fail("no canvas surface");
        // The window takes the picture's size at its scale, or less where
        // the display is smaller, unless it fills the screen.
        if (!fullscreen) {
            int fits = scale;
            SDL_Rect usable;
            if (SDL_GetDisplayUsableBounds(SDL_GetWindowDisplayIndex(window.get()), &usable) == 0)
                while (fits > 1 && (canvas_shape.width * fits > usable.w || canvas_shape.shown_height * fits > usable.h)) --fits;
            SDL_SetWindowSize(window.get(), canvas_shape.width * fits, canvas_shape.shown_height * fits);
            SDL_SetWindowPosition(window.get(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
        }
        repaint();
    }

    void set_fullscreen(bool on) {
        if (SDL_SetWindowFullscreen(window.get(), on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) return;
        fullscreen = on;
        SDL_ShowCursor(on ? SDL_DISABLE : SDL_ENABLE);
        repaint();
    }

    void handle(const SDL_Event& event) {
        switch (event.type) {
        case SDL_QUIT: throw ProgramEnd(closed_status);
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
            case SDL_WINDOWEVENT_CLOSE: throw ProgramEnd(closed_status);
            case SDL_WINDOWEVENT_EXPOSED:
            case SDL_WINDOWEVENT_SIZE_CHANGED:
            case SDL_WINDOWEVENT_RESTORED: repaint(); break;
            default: break;
            }
            break;
        case SDL_KEYDOWN: {
            const SDL_Keycode key = event.key.keysym.sym;
            const Uint16 modifiers = event.key.keysym.mod;
            press_taken = false;
            if (is_fullscreen_toggle(key, modifiers)) {
                if (!event.key.repeat) set_fullscreen(!fullscreen);
                break;
            }
            if (is_screenshot_key(key, modifiers)) {
                if (!event.key.repeat) save_screenshot();
                break;
            }
            auto dos_key = dos_key_of_press(key, modifiers);
            if (dos_key.empty()) break;
            press_taken = makes_text(key);
            if (dos_key == key::interrupt) throw ProgramEnd(bios::interrupted_status);
            taken.emplace_back(std::move(dos_key));
            break;
        }
        case SDL_TEXTINPUT:
            if (std::exchange(press_taken, false)) break;
            for (auto& dos_key : dos_keys_of_text(event.text.text)) taken.emplace_back(std::move(dos_key));
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button == SDL_BUTTON_LEFT) {
                const auto at = now();
                press = Press{event.button.x, event.button.y, at, 0, false, {{at, event.button.y}}};
            }
            break;
        case SDL_MOUSEMOTION:
            if (press) dragged(event.motion.x, event.motion.y);
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_RIGHT) point(Gesture::back, event.button.x, event.button.y);
            if (event.button.button == SDL_BUTTON_LEFT && press) released(event.button.x, event.button.y);
            break;
        case SDL_MOUSEWHEEL: {
            int x = 0, y = 0;
            SDL_GetMouseState(&x, &y);
            const int notches = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? event.wheel.y : -event.wheel.y;
            if (notches != 0) point(Gesture::scroll_rows, x, y, notches * rows_per_notch);
            break;
        }
        default: break;
        }
    }

    // The pointer's gestures, in window pixels.
    static constexpr int rows_per_notch = 3;    // as a browser scrolls three lines a notch
    static constexpr int drag_start_rows_in_halves = 1;  // a move under half a row is still a click
    static constexpr auto long_hold = std::chrono::milliseconds(600);
    static constexpr auto fling_span = std::chrono::milliseconds(100);
    static constexpr double fling_rows_per_second = 50;

    int row_height() {
        SDL_Surface* surface = SDL_GetWindowSurface(window.get());
        return glyph_height * (surface ? placement_in(*surface).scale : 1);
    }
    void point(Gesture gesture, int x, int y, int amount = 0) {
        Cell cell;
        if (SDL_Surface* surface = SDL_GetWindowSurface(window.get())) {
            const auto place = placement_in(*surface);
            // In 8x16 cells, whatever the art viewer's cells are shown at.
            const double across = static_cast<double>(vga::glyph_width) / place.shape.cell_width;
            const double down = static_cast<double>(place.shape.height) / place.shape.shown_height;
            cell = cell_at_pixel((x - place.x) * across / place.scale, (y - place.y) * down / place.scale);
        }
        taken.emplace_back(Pointer{gesture, cell.row, cell.column, amount});
    }
    void dragged(int x, int y) {
        auto& p = *press;
        const int height = row_height();
        if (!p.dragging && 2 * std::max(std::abs(x - p.x), std::abs(y - p.y)) >= drag_start_rows_in_halves * height) p.dragging = true;
        const auto at = now();
        p.track.emplace_back(at, y);
        while (p.track.size() > 2 && at - p.track.front().first > fling_span) p.track.pop_front();
        if (!p.dragging) return;
        // Drawn up, the text below comes into view: the keys go down.
        const int rows = (p.y - y) / height;
        if (rows != p.rows_sent) point(Gesture::scroll_rows, x, y, rows - p.rows_sent);
        p.rows_sent = rows;
    }
    void released(int x, int y) {
        const auto p = *std::exchange(press, std::nullopt);
        const auto at = now();
        if (!p.dragging) {
            point(at - p.at >= long_hold ? Gesture::back : Gesture::tap, p.x, p.y);
            return;
        }
        if (p.track.empty()) return;
        const double seconds = std::chrono::duration<double>(at - p.track.front().first).count();
        const double rows = static_cast<double>(p.track.front().second - y) / row_height();
        if (seconds > 0 && std::abs(rows / seconds) >= fling_rows_per_second) point(Gesture::scroll_pages, x, y, rows > 0 ? 1 : -1);
    }

    std::filesystem::path save_screenshot() {
        const Model* shown = painter.drawn();
        if (!shown) return {};
        const std::time_t seconds = std::time(nullptr);
        std::tm local{};
        localtime_r(&seconds, &local);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "prism-%Y%m%d-%H%M%S", &local);
        std::filesystem::path path;
        for (int attempt = 1;; ++attempt) {
            path = setup.screenshot_folder / (std::string(stamp) + (attempt > 1 ? "-" + std::to_string(attempt) : "") + ".png");
            std::error_code error;
            if (!std::filesystem::exists(path, error)) break;
        }
        try {
            write_screen_png(path, *shown);
        } catch (const PngError& e) {
            std::cerr << "prism-window: " << e.what() << "\n";
            return {};
        }
        std::cout << "prism-window: saved " << path.string() << "\n" << std::flush;
        return path;
    }

    void pump() {
        SDL_Event event;
        while (SDL_PollEvent(&event)) handle(event);
    }

    void open_audio() {
        audio_tried = true;
        const QuietStderr quiet;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;  // no sound here: the beep stays silent
        SDL_AudioSpec wanted{};
        wanted.freq = sample_rate;
        wanted.format = AUDIO_S16SYS;
        wanted.channels = 1;
        wanted.samples = audio_buffer_samples;
        audio = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    }
};

WindowPlatform::WindowPlatform(WindowSetup setup)
    : VgaPlatform(setup.clock), state_(std::make_unique<State>(std::move(setup), painter())) {
    auto& s = *state_;
    // The window's own surface, pushed to the display by rectangles: SDL
    // would otherwise put it on a texture and redraw the whole window (on
    // a machine without a graphics card, in software) for one blinking cell.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // SDL would otherwise ask the compositor to stand aside for us.
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) fail("no display");
    // Without a display SDL falls back to drawing into memory, and the
    // magazine would run where nobody sees it. Only when asked for (tests).
    if (invisible_driver_unasked())
        throw ConsoleFailure("Prism cannot open its window: there is no display here (DISPLAY or WAYLAND_DISPLAY); "
                             "the terminal program, prism, runs without one");

    int& scale = s.scale;
    scale = s.setup.scale;
    if (scale <= 0) {
        scale = default_scale;
        SDL_Rect usable;
        if (SDL_GetDisplayUsableBounds(0, &usable) == 0)
            while (scale > 1 && (canvas_width * scale > usable.w || canvas_height * scale > usable.h)) --scale;
    }
    s.window.reset(SDL_CreateWindow(s.setup.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    canvas_width * scale, canvas_height * scale, SDL_WINDOW_RESIZABLE));
    if (!s.window) fail("no window");
    SDL_SetWindowMinimumSize(s.window.get(), canvas_width, canvas_height);
    // Whole multiples of the canvas only (see placement_in): a text-mode
    // pixel never smears over two screen pixels.
    // SDL only reads the pixels of a blit's source.
    s.canvas.reset(SDL_CreateRGBSurfaceWithFormatFrom(const_cast<Pixel*>(painter().pixels().data()), canvas_width, canvas_height, 32,
                                                      canvas_width * static_cast<int>(sizeof(Pixel)), SDL_PIXELFORMAT_RGB888));
    if (!s.canvas) fail("no canvas surface");
    if (!SDL_GetWindowSurface(s.window.get())) fail("no window surface");
    SDL_StartTextInput();
    s.repaint();  // black until the magazine's first frame
    if (s.setup.fullscreen) s.set_fullscreen(true);
}

WindowPlatform::~WindowPlatform() = default;

void WindowPlatform::take_events() {
    auto& s = *state_;
    s.pump();
    for (auto& event : s.taken) {
        if (auto* key = std::get_if<std::string>(&event))
            push_key(std::move(*key));
        else
            point(std::get<Pointer>(event));
    }
    s.taken.clear();
}

void WindowPlatform::sleep(std::optional<Clock::duration> longest) {
    // Asleep in SDL until an event comes or the time is up; SDL's timeouts
    // are whole milliseconds, so the last of a wait is slept here.
    if (!longest) SDL_WaitEventTimeout(nullptr, -1);
    else if (*longest >= shortest_event_wait) SDL_WaitEventTimeout(nullptr, milliseconds_in(*longest) - 1);
    else std::this_thread::sleep_for(*longest);
}

void WindowPlatform::show_cells(const std::vector<CellSpan>& spans) { state_->show(spans); }

void WindowPlatform::play_tone(double frequency, double seconds) {
    auto& s = *state_;
    if (!s.setup.sound) return;
    if (!s.audio_tried) s.open_audio();
    if (!s.audio || SDL_GetQueuedAudioSize(s.audio) > most_queued_bytes) return;
    const auto count = static_cast<std::size_t>(seconds * sample_rate);
    const double half_wave = sample_rate / (2 * frequency);
    std::vector<Sint16> samples(count);
    for (std::size_t i = 0; i < count; ++i)
        samples[i] = (static_cast<long>(std::floor(static_cast<double>(i) / half_wave)) % 2 == 0) ? tone_amplitude
                                                                                                : -tone_amplitude;
    SDL_QueueAudio(s.audio, samples.data(), static_cast<Uint32>(samples.size() * sizeof(Sint16)));
    SDL_PauseAudioDevice(s.audio, 0);
}

void WindowPlatform::write_stdout(std::string_view text) { std::cout << text << std::flush; }

bool WindowPlatform::fullscreen() const { return state_->fullscreen; }

void WindowPlatform::toggle_fullscreen() { state_->set_fullscreen(!state_->fullscreen); }

int WindowPlatform::frames_drawn() const { return state_->frames; }

std::filesystem::path WindowPlatform::save_screenshot() { return state_->save_screenshot(); }

std::vector<Pixel> WindowPlatform::shown_pixels() {
    auto& s = *state_;
    const auto shape = s.shape();
    std::vector<Pixel> canvas(static_cast<std::size_t>(shape.width * shape.height));
    SDL_Surface* surface = SDL_GetWindowSurface(s.window.get());
    if (!surface || surface->w < shape.width || surface->h < shape.shown_height) return canvas;
    // One screen pixel of each canvas pixel, read back from the window's surface.
    const auto place = s.placement_in(*surface);
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    const int bytes_per_pixel = surface->format->BytesPerPixel;
    for (int y = 0; y < shape.height; ++y)
        for (int x = 0; x < shape.width; ++x) {
            const auto* at = static_cast<const std::uint8_t*>(surface->pixels) + place.row_at(y) * surface->pitch +
                             (place.x + x * place.scale) * bytes_per_pixel;
            Uint32 value = 0;
            std::memcpy(&value, at, static_cast<std::size_t>(std::min(bytes_per_pixel, 4)));
            Uint8 red = 0, green = 0, blue = 0;
            SDL_GetRGB(value, surface->format, &red, &green, &blue);
            canvas[static_cast<std::size_t>(y * shape.width + x)] = Pixel{red} << 16 | Pixel{green} << 8 | blue;
        }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    return canvas;
}

int WindowPlatform::viewer_columns(int art_columns) {
    // As wide as the art, as far as the display has room for at one pixel
    // a pixel in 9-pixel cells.
    int most = most_window_columns;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0) most = std::min(most, usable.w / nine_pixel_width);
    return std::clamp(art_columns, screen_columns, std::max(screen_columns, most));
}

void WindowPlatform::show_failure(const std::string& title, const std::string& message) {
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), message.c_str(), nullptr);
}

}  // namespace prism
