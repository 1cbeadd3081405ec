/*
 * Converts text between CP437 bytes, Unicode code points and UTF-8. One table of 256 code points,
 * indexed by byte, is the base for both directions: the reverse lookup sorts a copy of it on first
 * use and searches that by halves. The filter for typed characters goes through the same lookup
 * and then drops bytes that the keyboard code would take for something else. The two UTF-8
 * functions stand apart from the table and work on code points alone, so going from UTF-8 to CP437
 * means decoding first and then looking up each code point.
 */
#include "console/cp437.hpp"

#include <algorithm>
#include <utility>

namespace prism {

// The index is the CP437 byte. Bytes 1 to 31 and 127 stand for their screen glyphs, not for
// control codes: byte 3 is a heart, and a tab or line feed code point appears nowhere in the
// table. The reverse lookup depends on the order too, since a byte's value is its place here.
const std::array<char32_t, 256> cp437_to_unicode = {
    U'\x0000', U'\x263A', U'\x263B', U'\x2665', U'\x2666', U'\x2663', U'\x2660', U'\x2022',
    U'\x25D8', U'\x25CB', U'\x25D9', U'\x2642', U'\x2640', U'\x266A', U'\x266B', U'\x263C',
    U'\x25BA', U'\x25C4', U'\x2195', U'\x203C', U'\x00B6', U'\x00A7', U'\x25AC', U'\x21A8',
    U'\x2191', U'\x2193', U'\x2192', U'\x2190', U'\x221F', U'\x2194', U'\x25B2', U'\x25BC',
    U' ', U'!', U'"', U'#', U'$', U'%', U'&', U'\'',
    U'(', U')', U'*', U'+', U',', U'-', U'.', U'/',
    U'0', U'1', U'2', U'3', U'4', U'5', U'6', U'7',
    U'8', U'9', U':', U';', U'<', U'=', U'>', U'?',
    U'@', U'A', U'B', U'C', U'D', U'E', U'F', U'G',
    U'H', U'I', U'J', U'K', U'L', U'M', U'N', U'O',
    U'P', U'Q', U'R', U'S', U'T', U'U', U'V', U'W',
    U'X', U'Y', U'Z', U'[', U'\\', U']', U'^', U'_',
    U'`', U'a', U'b', U'c', U'd', U'e', U'f', U'g',
    U'h', U'i', U'j', U'k', U'l', U'm', U'n', U'o',
    U'p', U'q', U'r', U's', U't', U'u', U'v', U'w',
    U'x', U'y', U'z', U'{', U'|', U'}', U'~', U'\x2302',
    U'\x00C7', U'\x00FC', U'\x00E9', U'\x00E2', U'\x00E4', U'\x00E0', U'\x00E5', U'\x00E7',
    U'\x00EA', U'\x00EB', U'\x00E8', U'\x00EF', U'\x00EE', U'\x00EC', U'\x00C4', U'\x00C5',
    U'\x00C9', U'\x00E6', U'\x00C6', U'\x00F4', U'\x00F6', U'\x00F2', U'\x00FB', U'\x00F9',
    U'\x00FF', U'\x00D6', U'\x00DC', U'\x00A2', U'\x00A3', U'\x00A5', U'\x20A7', U'\x0192',
    U'\x00E1', U'\x00ED', U'\x00F3', U'\x00FA', U'\x00F1', U'\x00D1', U'\x00AA', U'\x00BA',
    U'\x00BF', U'\x2310', U'\x00AC', U'\x00BD', U'\x00BC', U'\x00A1', U'\x00AB', U'\x00BB',
    U'\x2591', U'\x2592', U'\x2593', U'\x2502', U'\x2524', U'\x2561', U'\x2562', U'\x2556',
    U'\x2555', U'\x2563', U'\x2551', U'\x2557', U'\x255D', U'\x255C', U'\x255B', U'\x2510',
    U'\x2514', U'\x2534', U'\x252C', U'\x251C', U'\x2500', U'\x253C', U'\x255E', U'\x255F',
    U'\x255A', U'\x2554', U'\x2569', U'\x2566', U'\x2560', U'\x2550', U'\x256C', U'\x2567',
    U'\x2568', U'\x2564', U'\x2565', U'\x2559', U'\x2558', U'\x2552', U'\x2553', U'\x256B',
    U'\x256A', U'\x2518', U'\x250C', U'\x2588', U'\x2584', U'\x258C', U'\x2590', U'\x2580',
    U'\x03B1', U'\x00DF', U'\x0393', U'\x03C0', U'\x03A3', U'\x03C3', U'\x00B5', U'\x03C4',
    U'\x03A6', U'\x0398', U'\x03A9', U'\x03B4', U'\x221E', U'\x03C6', U'\x03B5', U'\x2229',
    U'\x2261', U'\x00B1', U'\x2265', U'\x2264', U'\x2320', U'\x2321', U'\x00F7', U'\x2248',
    U'\x00B0', U'\x2219', U'\x00B7', U'\x221A', U'\x207F', U'\x00B2', U'\x25A0', U'\x00A0',
};

std::optional<std::uint8_t> unicode_to_cp437(char32_t code_point) {
    // Printable ASCII has the same value in both sets and needs no search. 0x7F is left out
    // because byte 127 is the house glyph U+2302.
    if (code_point >= 0x20 && code_point < 0x7F) return static_cast<std::uint8_t>(code_point);
    // A sorted table of the rest, built once.
    static const auto reverse = [] {
        std::array<std::pair<char32_t, std::uint8_t>, 256> pairs{};
        for (int b = 0; b < 256; ++b) pairs[static_cast<std::size_t>(b)] = {cp437_to_unicode[static_cast<std::size_t>(b)], static_cast<std::uint8_t>(b)};
        // Pairs sort by code point first, which is the order the search below relies on.
        std::sort(pairs.begin(), pairs.end());
        return pairs;
    }();
    // With 0 as its byte, the key sorts no later than a pair of the same code point, so the search
    // cannot step past a match. U+2588 finds its pair and gives 219.
    auto found = std::lower_bound(reverse.begin(), reverse.end(), std::pair<char32_t, std::uint8_t>{code_point, 0});
    if (found == reverse.end() || found->first != code_point) {
        // Common stand-ins that editors produce for CP437 glyphs.
        switch (code_point) {
        case 0x00B7: return 250;  // middle dot, as well as U+2219
        case 0x03B2: return 225;  // Greek beta for sharp s
        case 0x2211: return 228;  // n-ary sum for capital sigma
        case 0x00B5: return 230;
        case 0x2205: return 237;  // empty set for phi
        case 0x2208: return 238;  // element of for epsilon
        default: return std::nullopt;
        }
    }
    return found->second;
}

std::optional<std::uint8_t> typed_key_byte(char32_t character) {
    constexpr std::uint8_t delete_byte = 127;
    const auto byte = unicode_to_cp437(character);
    // Low bytes are glyphs on the screen but commands as keys: a typed heart, U+2665, maps to byte
    // 3, which is Ctrl-C, and byte 0 would announce an extended key. Characters with no CP437 byte
    // are refused as well, while U+00E9 passes as 130.
    if (!byte || *byte < ' ' || *byte == delete_byte) return std::nullopt;
    return byte;
}

// The size of the code point picks one to four bytes; the lead byte takes the top bits and each
// later byte the next six. U+2588 becomes E2 96 88.
void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// On failure `out` holds the characters decoded before the bad sequence, and error_at, if given,
// the offset where that sequence starts. On success error_at is not written. Empty text succeeds
// with an empty result.
bool decode_utf8(std::string_view text, std::u32string& out, std::size_t* error_at) {
    out.clear();
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int extra = 0;
        char32_t c = 0;
        if (lead < 0x80) {
            c = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            c = lead & 0x1F;
            extra = 1;
        } else if ((lead & 0xF0) == 0xE0) {
            c = lead & 0x0F;
            extra = 2;
        } else if ((lead & 0xF8) == 0xF0) {
            c = lead & 0x07;
            extra = 3;
        } else {
            // Reached by a continuation byte with no lead before it (0x80 to 0xBF) and by bytes
            // from 0xF8 up.
            if (error_at) *error_at = i;
            return false;
        }
        for (int k = 1; k <= extra; ++k) {
            // The text ends inside a sequence. The offset reported is that of its lead byte, not
            // of the end.
            if (i + static_cast<std::size_t>(k) >= text.size()) {
                if (error_at) *error_at = i;
                return false;
            }
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0) != 0x80) {
                if (error_at) *error_at = i;
                return false;
            }
            // Each continuation byte adds six bits: C3 A9 starts as 3, then 3 * 64 + 41 gives 233,
            // U+00E9.
            c = (c << 6) | (next & 0x3F);
        }
        out += c;
        i += static_cast<std::size_t>(extra) + 1;
    }
    return true;
}

}  // namespace prism
