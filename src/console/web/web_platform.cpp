// The web backend put together. The page's side lives in web/prism-page.js; the
// few calls across are the EM_JS functions below and the exported prism_*
// functions the page calls.
#include "console/web/web_platform.hpp"

#include <emscripten.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>
#include <vector>

#include "console/screen_text.hpp"
#include "console/vga/canvas.hpp"
#include "reading/data_file.hpp"

namespace {

// The page's canvas takes the changed rows of pixels from our picture.
// The picture is `width` pixels wide: the magazine's 640, or wider while
// the viewer shows wide art.
EM_JS(void, page_draw, (const void* pixels, int width, const int* spans, int span_count), {
    Module.prismPage.draw(pixels, width, spans, span_count);
});

// Asleep in the browser until a key arrives or `milliseconds` pass (never,
// when negative). Nothing runs meanwhile: no polling, no animation frames.
EM_ASYNC_JS(void, page_wait, (double milliseconds), {
    await Module.prismPage.wait(milliseconds);
});

EM_JS(void, page_beep, (double frequency, double seconds), {
    Module.prismPage.beep(frequency, seconds);
});

EM_JS(void, page_offer_file, (const char* name, const void* bytes, int length), {
    Module.prismPage.offerFile(UTF8ToString(name), HEAPU8.slice(bytes, bytes + length));
});

EM_ASYNC_JS(void, page_ended, (int status, const char* failure), {
    await Module.prismPage.ended(status, UTF8ToString(failure));
});

// What the screen offers the pointer, as far as the page needs it: the
// list's items (row, column, width, position; four ints each) and which one
// is highlighted, for screen readers; whether it scrolls or takes typing;
// the title of what opened.
EM_JS(void, page_hot_areas, (const int* items, int count, int selected, int scrolls, int typing, const char* title,
                             int withdrawn), {
    const list = [];
    for (let i = 0; i < count; ++i) {
        const at = (items >> 2) + 4 * i;
        list.push({ row: HEAP32[at], column: HEAP32[at + 1], width: HEAP32[at + 2], position: HEAP32[at + 3] });
    }
    Module.prismPage.hotAreas({ items: list, selected, scrolls: !!scrolls, typing: !!typing, title: UTF8ToString(title),
                                withdrawn: !!withdrawn });
});

EM_JS(void, page_place, (const char* place), {
    Module.prismPage.place(UTF8ToString(place));
});

// Asleep until the bytes [start, end) of the issue have arrived.
EM_ASYNC_JS(void, page_need_bytes, (double start, double end), {
    await Module.prismPage.needBytes(start, end);
});

EM_JS(int, page_has_bytes, (double start, double end), {
    return Module.prismPage.hasBytes(start, end) ? 1 : 0;
});

EM_JS(void, page_write_stdout, (const char* text, int length), {
    console.log(UTF8ToString(text, length));
});

prism::WebPlatform* current_platform = nullptr;

// Wide art is shown at its width up to this many columns (3200 pixels, as
// the window's widest); the page scales the canvas down to fit, and
// Left/Right pan over the rest.
constexpr int most_page_columns = 400;

}  // namespace

namespace prism {

using namespace vga;

WebPlatform::WebPlatform(ClockSource clock) : VgaPlatform(std::move(clock)) { current_platform = this; }

WebPlatform::~WebPlatform() {
    if (current_platform == this) current_platform = nullptr;
}

WebPlatform* WebPlatform::current() { return current_platform; }

// The page's keys and gestures arrive by themselves (prism_key,
// prism_pointer), waking the wait; a reader's art file is shown here.
void WebPlatform::take_events() { show_waiting_file(); }

std::string WebPlatform::poll_key() {
    auto key = VgaPlatform::poll_key();
    if (!key.empty() && catching_up_ > 0) --catching_up_;
    return key;
}

void WebPlatform::wait_until(Clock::time_point deadline) {
    if (catching_up_ > 0) return;  // the screens a link passes by are not shown
    VgaPlatform::wait_until(deadline);
}

void WebPlatform::catch_up(const std::vector<std::string>& keys) {
    for (const auto& key : keys) push_key(key);
    catching_up_ = keys.size();
}

void WebPlatform::set_file_viewer(std::function<void(const std::string&)> show) { show_file_ = std::move(show); }

void WebPlatform::take_file(std::string path) { files_.push_back(std::move(path)); }

bool WebPlatform::show_waiting_file() {
    if (files_.empty() || !show_file_ || showing_file_ || catching_up_ > 0) return false;
    const auto path = std::move(files_.front());
    files_.pop_front();
    showing_file_ = true;
    try {
        show_file_(path);
    } catch (...) {
        showing_file_ = false;
        throw;
    }
    showing_file_ = false;
    return true;
}

void WebPlatform::offer_hot_areas(const HotAreas& areas) {
    VgaPlatform::offer_hot_areas(areas);
    std::vector<int> items;
    items.reserve(areas.items.size() * 4);
    for (const auto& item : areas.items) items.insert(items.end(), {item.row, item.column, item.width, item.position});
    page_hot_areas(items.data(), static_cast<int>(areas.items.size()), areas.selected, areas.scrolls ? 1 : 0,
                   areas.text_entry ? 1 : 0, areas.title.c_str(), areas.empty() ? 1 : 0);
}

void WebPlatform::place_changed(std::string_view place) { page_place(std::string(place).c_str()); }

// The issue streams in beside the program; a read of bytes still on their
// way waits for them (and the page shows how far it has got).
bool WebPlatform::before_read(const std::string& path, long offset, std::size_t length) {
    if (std::filesystem::path(path).filename() != data_file_name) return false;
    const double start = static_cast<double>(offset), end = start + static_cast<double>(length);
    if (page_has_bytes(start, end)) return true;
    page_need_bytes(start, end);
    return true;
}

void WebPlatform::sleep(std::optional<Clock::duration> longest) {
    page_wait(longest ? std::max(0.0, std::chrono::duration<double, std::milli>(*longest).count()) : -1.0);
}

void WebPlatform::show_cells(const std::vector<CellSpan>& spans) {
    canvas_.copy(painter().pixels(), painter().width(), spans);
    std::vector<int> flat;
    flat.reserve(spans.size() * 3);
    for (const auto& span : spans) flat.insert(flat.end(), {span.row, span.first_column, span.last_column});
    page_draw(canvas_.pixels().data(), canvas_.width(), flat.data(), static_cast<int>(spans.size()));
}

int WebPlatform::viewer_columns(int art_columns) {
    return std::clamp(art_columns, screen_columns, most_page_columns);
}

void WebPlatform::play_tone(double frequency, double seconds) { page_beep(frequency, seconds); }

void WebPlatform::write_stdout(std::string_view text) {
    page_write_stdout(text.data(), static_cast<int>(text.size()));
}

void WebPlatform::output_closed(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    const auto slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    page_offer_file(name.c_str(), bytes.data(), static_cast<int>(bytes.size()));
}

bool WebPlatform::take_key(const web::BrowserKey& event) {
    auto key = web::dos_key_of(event);
    if (key.empty()) return false;
    push_key(std::move(key));
    return true;
}

void WebPlatform::wait_for_restart(int status, const std::string& failure) {
    clear_keys();
    files_.clear();
    catching_up_ = 0;
    forget_pointer();
    page_ended(status, failure.c_str());
    clear_keys();
    forget_picture();
}

std::string WebPlatform::screen_text() const {
    const Model* drawn = painter().drawn();
    std::string text = screen_as_text(drawn ? drawn->cells : ScreenBuffer{});
    text.pop_back();  // the page splits the rows at the newlines between them
    return text;
}

}  // namespace prism

// The page's calls in.
extern "C" {

// Room for a key event's `key` and `code` (64 bytes each, UTF-8): the
// page writes them here and then calls prism_key.
EMSCRIPTEN_KEEPALIVE char* prism_key_fields() {
    static char fields[2 * 64];
    return fields;
}

EMSCRIPTEN_KEEPALIVE int prism_key(const char* key, const char* code, int modifiers) {
    auto* platform = prism::WebPlatform::current();
    if (!platform) return 0;
    const prism::web::BrowserKey event{key,
                                       code,
                                       (modifiers & 1) != 0,
                                       (modifiers & 2) != 0,
                                       (modifiers & 4) != 0,
                                       (modifiers & 8) != 0,
                                       (modifiers & 16) != 0};
    return platform->take_key(event) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE int prism_pointer(int gesture, int row, int column, int amount) {
    auto* platform = prism::WebPlatform::current();
    if (!platform || gesture < 0 || gesture > static_cast<int>(prism::Gesture::scroll_pages)) return 0;
    return platform->take_pointer({static_cast<prism::Gesture>(gesture), row, column, amount});
}

// An art file the page has put into the file system, to be shown.
EMSCRIPTEN_KEEPALIVE void prism_show_file(const char* path) {
    if (auto* platform = prism::WebPlatform::current()) platform->take_file(path);
}

// The screen as text, valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* prism_screen_text() {
    static std::string text;
    auto* platform = prism::WebPlatform::current();
    text = platform ? platform->screen_text() : std::string{};
    return text.c_str();
}

}  // extern "C"
