/*
 * Replaces whatever a terminal could take as a control code with "?", reading the text either byte
 * by byte or as UTF-8. The process's locale variables decide which of the two printable_message()
 * uses, while printable_text() leaves the choice to its caller. No state is kept between calls.
 */
#include "console/printable_text.hpp"

#include <cstdint>
#include <cstdlib>

namespace prism {

namespace {
constexpr std::uint8_t delete_byte = 127;
constexpr std::uint8_t first_c1 = 0x80;
constexpr std::uint8_t last_c1 = 0x9F;

bool names_utf8(std::string_view name) {
    std::string lower(name);
    for (auto& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower.find("utf-8") != std::string::npos || lower.find("utf8") != std::string::npos;
}

// Turns an unset variable into an empty view, so that unset and empty settings are passed over
// alike.
std::string_view variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}
}  // namespace

bool locale_names_utf8(std::string_view lc_all, std::string_view lc_ctype, std::string_view lang) {
    // The first setting that is not empty decides alone, even when it says no: LC_ALL=C with
    // LANG=en_US.UTF-8 gives false.
    for (const auto setting : {lc_all, lc_ctype, lang})
        if (!setting.empty()) return names_utf8(setting);
    return false;
}

bool process_locale_is_utf8() { return locale_names_utf8(variable("LC_ALL"), variable("LC_CTYPE"), variable("LANG")); }

std::string printable_text(std::string_view text, bool utf8) {
    constexpr char stand_in = '?';
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    const auto is_continuation = [&](std::size_t i) { return i < text.size() && (byte(i) & 0xC0) == 0x80; };
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = byte(i);
        // With UTF-8 only bytes below 0x80 come here, so the C1 range in this test matters only
        // for single-byte text.
        if (lead < 0x80 || !utf8) {
            const bool control = (lead < ' ' && lead != '\n' && lead != '\t') || lead == delete_byte ||
                                 (lead >= first_c1 && lead <= last_c1);
            out += control ? stand_in : text[i];
            ++i;
            continue;
        }
        // The length the lead byte promises, or 0 for a byte that cannot start a sequence: a stray
        // continuation byte, C0, C1, or F5 and above.
        const std::size_t length = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3 : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
        std::size_t whole = 1;
        while (whole < length && is_continuation(i + whole)) ++whole;
        // U+0080..U+009F are C2 80..C2 9F.
        const bool c1 = lead == 0xC2 && whole == 2 && byte(i + 1) <= last_c1;
        if (length == 0 || whole < length || c1) {
            out += stand_in;
            // Skips only the lead and the continuation bytes that did follow, so the next
            // character survives: E2 82 41 becomes "?A".
            i += length == 0 ? 1 : whole;
        } else {
            out += text.substr(i, length);
            i += length;
        }
    }
    return out;
}

std::string printable_message(std::string_view text) { return printable_text(text, process_locale_is_utf8()); }

}  // namespace prism
