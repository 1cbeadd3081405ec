// The web backend put together. The page's side lives in web/prism-page.js; the
// few calls across are the EM_JS functions below and the exported prism_*
// functions the page calls.
#include "console/web/web_platform.hpp"

#include <emscripten.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <utility>
#include <vector>

#include "console/screen_text.hpp"
#include "console/vga/canvas.hpp"

namespace {

// The page's canvas takes the changed rows of pixels from our picture.
EM_JS(void, page_draw, (const void* pixels, const int* spans, int span_count), {
    Module.prismPage.draw(pixels, spans, span_count);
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

EM_JS(void, page_write_stdout, (const char* text, int length), {
    console.log(UTF8ToString(text, length));
});

prism::WebPlatform* current_platform = nullptr;

}  // namespace

namespace prism {

using namespace vga;

WebPlatform::WebPlatform(ClockSource clock) : VgaPlatform(std::move(clock)) { current_platform = this; }

WebPlatform::~WebPlatform() {
    if (current_platform == this) current_platform = nullptr;
}

WebPlatform* WebPlatform::current() { return current_platform; }

// The page's keys arrive by themselves (prism_key), waking the wait.
void WebPlatform::take_events() {}

void WebPlatform::sleep(std::optional<Clock::duration> longest) {
    page_wait(longest ? std::max(0.0, std::chrono::duration<double, std::milli>(*longest).count()) : -1.0);
}

void WebPlatform::show_cells(const std::vector<CellSpan>& spans) {
    canvas_.copy(painter().pixels(), spans);
    std::vector<int> flat;
    flat.reserve(spans.size() * 3);
    for (const auto& span : spans) flat.insert(flat.end(), {span.row, span.first_column, span.last_column});
    page_draw(canvas_.pixels().data(), flat.data(), static_cast<int>(spans.size()));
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

// The screen as text, valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* prism_screen_text() {
    static std::string text;
    auto* platform = prism::WebPlatform::current();
    text = platform ? platform->screen_text() : std::string{};
    return text.c_str();
}

}  // extern "C"
