// libFuzzer target for the terminal key reader: any bytes, in any pieces,
// at any pace. The first byte picks the encoding, the size of the pieces
// and the time between them. Every key that comes out must be a DOS key,
// and once the wait has run out nothing may be left half read.
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "console/terminal/terminal_input.hpp"

namespace {

using namespace std::chrono_literals;
using prism::Clock;
using prism::terminal::InputEncoding;
using prism::terminal::KeyReader;

constexpr unsigned char extended_prefix = 0;

void check(const std::string& key) {
    const bool plain = key.size() == 1;
    const bool extended = key.size() == 2 && static_cast<unsigned char>(key[0]) == extended_prefix;
    if (!plain && !extended) std::abort();
}

void take_keys(KeyReader& reader, Clock::time_point now) {
    for (auto key = reader.next_key(now); !key.empty(); key = reader.next_key(now)) check(key);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const auto settings = data[0];
    const auto encoding = (settings & 1) ? InputEncoding::cp437 : InputEncoding::utf8;
    const std::size_t piece = 1 + ((settings >> 1) & 15);
    const auto step = std::chrono::milliseconds(((settings >> 5) & 7) * 15);  // 0 to 105 ms, about the wait

    KeyReader reader("xterm", encoding);
    std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    auto now = Clock::time_point{} + 1h;
    while (!bytes.empty()) {
        const auto part = bytes.substr(0, piece);
        bytes.remove_prefix(part.size());
        reader.push(part, now);
        take_keys(reader, now);
        now += step;
        take_keys(reader, now);
    }
    now += 1s;
    take_keys(reader, now);
    if (reader.partial_deadline()) std::abort();
    return 0;
}
