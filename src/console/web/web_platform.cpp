// The web backend put together. The page's side lives in web/prism-page.js; the
// few calls across are the EM_JS functions below and the exported prism_*
// functions the page calls.
#include "console/web/web_platform.hpp"

#include <emscripten.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <vector>

#include "console/cp437.hpp"
#include "console/key_queue.hpp"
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

// The beep as the window makes it: never shorter than one 11 ms click.
constexpr double ticks_per_second = 18.2;
constexpr double shortest_tone_seconds = 0.011;

prism::WebPlatform* current_platform = nullptr;

double milliseconds_until(prism::Clock::time_point from, prism::Clock::time_point to) {
    return std::max(0.0, std::chrono::duration<double, std::milli>(to - from).count());
}

}  // namespace

namespace prism {

using namespace vga;

WebPlatform::WebPlatform() : epoch_(Clock::now()) { current_platform = this; }

WebPlatform::~WebPlatform() {
    if (current_platform == this) current_platform = nullptr;
}

WebPlatform* WebPlatform::current() { return current_platform; }

void WebPlatform::show(const Model& model) {
    const auto phase = blink_phase_at(now() - epoch_);
    const BlinkPhase shown{!model_blinks(model) || phase.characters_shown, model.cursor_visible && phase.cursor_shown};
    const auto spans = painter_.paint(model, shown);
    if (spans.empty()) return;
    std::vector<int> flat;
    flat.reserve(spans.size() * 3);
    for (const auto& span : spans) flat.insert(flat.end(), {span.row, span.first_column, span.last_column});
    page_draw(painter_.pixels().data(), flat.data(), static_cast<int>(spans.size()));
}

void WebPlatform::refresh() {
    if (const Model* drawn = painter_.drawn()) show(*drawn);
}

// When the picture changes by itself next: only a model that blinks or
// shows its cursor has such a moment.
std::optional<Clock::time_point> WebPlatform::next_change() const {
    const Model* drawn = painter_.drawn();
    if (!drawn || (!drawn->cursor_visible && !model_blinks(*drawn))) return std::nullopt;
    return epoch_ + next_phase_change(Clock::now() - epoch_);
}

void WebPlatform::present(const Model& model) { show(model); }

// Only the changed cells are drawn; a scrolled region is simply changed cells.
void WebPlatform::scroll_hint(int, int, bool) {}

std::string WebPlatform::poll_key() {
    refresh();
    if (keys_.empty()) return {};
    auto key = std::move(keys_.front());
    keys_.pop_front();
    return key;
}

void WebPlatform::wait_for_input() {
    for (;;) {
        if (!keys_.empty()) return;
        refresh();
        const auto wake = next_change();
        page_wait(wake ? milliseconds_until(now(), *wake) : -1.0);
    }
}

Clock::time_point WebPlatform::now() { return Clock::now(); }

void WebPlatform::wait_until(Clock::time_point deadline) {
    for (;;) {
        refresh();
        const auto at = now();
        if (at >= deadline) return;
        auto wake = deadline;
        if (const auto change = next_change()) wake = std::min(wake, *change);
        page_wait(milliseconds_until(at, wake));
    }
}

void WebPlatform::beep(double frequency, double ticks) {
    if (frequency <= 0 || ticks <= 0) return;
    page_beep(frequency, std::max(ticks / ticks_per_second, shortest_tone_seconds));
}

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
    queue_key(keys_, std::move(key));  // a key with no room is still the program's, dropped
    return true;
}

void WebPlatform::wait_for_restart(int status, const std::string& failure) {
    keys_.clear();
    page_ended(status, failure.c_str());
    keys_.clear();
    painter_.clear();
}

std::string WebPlatform::screen_text() const {
    std::string text;
    const Model* drawn = painter_.drawn();
    for (int row = 0; row < screen_rows; ++row) {
        for (int column = 0; column < screen_columns; ++column) {
            const std::uint8_t character = drawn ? drawn->cells[static_cast<std::size_t>(row * row_bytes + column * cell_bytes)] : 0;
            // An empty cell (byte 0) shows as a space.
            append_utf8(text, character == 0 ? U' ' : cp437_to_unicode[character]);
        }
        if (row + 1 < screen_rows) text += '\n';
    }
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
