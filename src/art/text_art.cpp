// The piece's own helpers, the SAUCE facts the readers need, and the choice
// of format: the file's signature, then SAUCE, then its bytes, then its name.
#include "art/text_art.hpp"

#include <algorithm>
#include <cstring>

namespace prism::art {
namespace {

constexpr std::size_t sauce_record_size = 128;
constexpr std::size_t comment_line_size = 64;

constexpr std::uint8_t sauce_character = 1, sauce_binary_text = 5;
constexpr std::uint8_t character_pcboard = 4, character_tundra = 8;

// Changes ASCII letters only and ignores the locale; other bytes, such as CP437 letters in a name,
// pass through as they are.
std::string lower_case(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Looks for the dot only after the last slash of either kind, so 'a.b/file' has no extension.
// 'X.ANS' gives 'ans', and a name whose only dot comes first, such as '.bin', gives none.
std::string extension_of(std::string_view name) {
    const std::size_t slash = name.find_last_of("/\\");
    const std::string_view base = slash == std::string_view::npos ? name : name.substr(slash + 1);
    const std::size_t dot = base.find_last_of('.');
    return dot == std::string_view::npos || dot == 0 ? std::string() : lower_case(base.substr(dot + 1));
}

bool starts_with(std::span<const std::uint8_t> bytes, std::string_view prefix) {
    return bytes.size() >= prefix.size() && std::memcmp(bytes.data(), prefix.data(), prefix.size()) == 0;
}

// The art before SAUCE, cut at the first SUB as a stream reader would.
std::span<const std::uint8_t> art_part(std::span<const std::uint8_t> bytes, const std::optional<SauceFacts>& sauce) {
    return sauce ? bytes.first(sauce->content_size) : bytes;
}

// Bytes a text never has: control codes other than TAB, LF, CR, SUB and ESC.
bool looks_binary(std::span<const std::uint8_t> art) {
    // At most the first 65536 bytes are judged, which bounds the work on a large file.
    const std::size_t sample = std::min<std::size_t>(art.size(), 1 << 16);
    if (sample == 0) return false;
    std::size_t controls = 0;
    for (std::size_t i = 0; i < sample; ++i) {
        const std::uint8_t b = art[i];
        if (b < 0x20 && b != 0x09 && b != 0x0A && b != 0x0D && b != 0x1A && b != 0x1B) ++controls;
    }
    // True when at least one byte in eight is such a code: 100 of 800 are enough, 99 are not.
    return controls * 8 >= sample;
}

bool has_escape_sequence(std::span<const std::uint8_t> art) {
    for (std::size_t i = 0; i + 1 < art.size(); ++i)
        if (art[i] == 0x1B && art[i + 1] == '[') return true;
    return false;
}

bool is_hex(std::uint8_t b) { return (b >= '0' && b <= '9') || (b >= 'A' && b <= 'F') || (b >= 'a' && b <= 'f'); }

// Wants '@X' and two hex digits together, so an '@' in ordinary text, as in a mail address, does
// not count.
bool has_pcboard_code(std::span<const std::uint8_t> art) {
    for (std::size_t i = 0; i + 3 < art.size(); ++i)
        if (art[i] == '@' && (art[i + 1] == 'X' || art[i + 1] == 'x') && is_hex(art[i + 2]) && is_hex(art[i + 3])) return true;
    return false;
}

// The version byte, 64 palette entries of three bytes and the font: 4289 bytes before the first
// cell.
constexpr std::size_t artworx_header = 1 + 192 + 4096;

// Artworx has no signature: a version byte of 1 and a 64-entry palette of
// six-bit levels before the font.
bool looks_like_artworx(std::span<const std::uint8_t> art) {
    if (art.size() < artworx_header || art[0] != 1) return false;
    for (std::size_t i = 1; i < 1 + 192; ++i)
        if (art[i] > 63) return false;
    return true;
}

}  // namespace

std::string_view format_name(ArtFormat format) {
    switch (format) {
    case ArtFormat::ansi: return "ANSI";
    case ArtFormat::pcboard: return "PCBoard";
    case ArtFormat::binary_text: return "BinaryText";
    case ArtFormat::xbin: return "XBin";
    case ArtFormat::artworx: return "Artworx ADF";
    case ArtFormat::icedraw: return "iCEDraw";
    case ArtFormat::tundra: return "TundraDraw";
    }
    return "?";
}

// Only the low four bits count, so 17 gives the same colour as 1. The levels are widened from the
// DAC's range to eight bits.
Rgb rgb_of_text_colour(int colour) {
    const DacEntry entry = colour_at_level(colour & 15, palette_levels);
    return {widen_dac_level(entry.red), widen_dac_level(entry.green), widen_dac_level(entry.blue)};
}

// Tries all sixteen colours and keeps the smallest weighted distance. The comparison is strict, so
// on a tie the lower colour number wins; -1 means that nothing has been compared yet.
int nearest_text_colour(Rgb colour) {
    int best = 0;
    long best_distance = -1;
    for (int c = 0; c < 16; ++c) {
        const Rgb candidate = rgb_of_text_colour(c);
        const long dr = colour.red - candidate.red, dg = colour.green - candidate.green, db = colour.blue - candidate.blue;
        // Weighted by how strongly the eye sees each primary.
        const long distance = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
        if (best_distance < 0 || distance < best_distance) {
            best = c;
            best_distance = distance;
        }
    }
    return best;
}

std::optional<TrueColours> TextArt::true_colours_of(int row, int column) const {
    if (true_colour_of_cell.empty()) return std::nullopt;
    // offset() counts bytes and a cell has two, so half of it is the cell's index. The row and
    // column are not checked here.
    const std::uint16_t index = true_colour_of_cell[offset(row, column) / 2];
    // 0 marks a plain cell, so the numbers start at 1 and number n is entry n - 1 of the table.
    if (index == 0 || index > true_colours.size()) return std::nullopt;
    return true_colours[index - 1];
}

// Finds the number of a colour pair, adding the pair to the piece's table when it is new. The
// numbers are places in that one table, so an object of this class must serve a single piece from
// start to end.
std::uint16_t TrueColourNumbers::number_of(TextArt& art, const TrueColours& colours) {
    auto pack = [](Rgb c) { return (std::uint64_t{c.red} << 16) | (std::uint64_t{c.green} << 8) | c.blue; };
    // Both colours in one 48-bit key, foreground on top. No key can equal the initial last_key_,
    // which has all 64 bits set, so the first call always does the search.
    const std::uint64_t key = (pack(colours.foreground) << 24) | pack(colours.background);
    if (key == last_key_) return last_number_;
    // Numbers in the list start at 1, so searching for the key paired with 0 lands on its entry,
    // or on the place that keeps the list sorted.
    auto at = std::lower_bound(sorted_.begin(), sorted_.end(), std::pair<std::uint64_t, std::uint16_t>{key, 0});
    std::uint16_t number = 0;
    if (at != sorted_.end() && at->first == key) {
        number = at->second;
    } else if (art.true_colours.size() < 0xFFFF) {
        art.true_colours.push_back(colours);
        number = static_cast<std::uint16_t>(art.true_colours.size());
        sorted_.insert(at, {key, number});
    }
    last_key_ = key;
    last_number_ = number;
    return number;
}

// Reads the record from the last 128 bytes; a file that is shorter, or has no 'SAUCE00' there, has
// no facts.
std::optional<SauceFacts> sauce_facts(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < sauce_record_size) return std::nullopt;
    const std::uint8_t* record = bytes.data() + bytes.size() - sauce_record_size;
    if (std::memcmp(record, "SAUCE00", 7) != 0) return std::nullopt;
    SauceFacts facts;
    facts.data_type = record[94];
    facts.file_type = record[95];
    // Low byte first: 0x50 then 0x20 is 0x2050, or 8272.
    facts.tinfo1 = static_cast<std::uint16_t>(record[96] | (record[97] << 8));
    facts.tinfo2 = static_cast<std::uint16_t>(record[98] | (record[99] << 8));
    facts.flags = record[105];
    const char* font = reinterpret_cast<const char*>(record + 106);
    // The name may fill its 22 bytes without a closing zero, so the length has to be bounded.
    facts.font_name.assign(font, strnlen(font, 22));
    while (!facts.font_name.empty() && facts.font_name.back() == ' ') facts.font_name.pop_back();
    facts.content_size = bytes.size() - sauce_record_size;
    const std::size_t lines = record[104];
    const std::size_t block = 5 + comment_line_size * lines;
    // The comment block is cut off only if it fits and its mark is where the line count puts it.
    // Two lines make 5 + 2 * 64 = 133 bytes, so in a 1000-byte file the art ends at 872 - 133 =
    // 739. The size test must come first, or the comparison could read before the start of the
    // file.
    if (lines > 0 && facts.content_size >= block && std::memcmp(bytes.data() + facts.content_size - block, "COMNT", 5) == 0)
        facts.content_size -= block;
    return facts;
}

// The first test that matches decides, so the order matters: firm evidence stands before guesses
// from the bytes.
ArtFormat detect_format(std::span<const std::uint8_t> bytes, std::string_view name) {
    if (starts_with(bytes, "XBIN\x1a")) return ArtFormat::xbin;
    // The literals are split after \x04 because a hex escape takes in every hex digit that
    // follows, the 1 included.
    if (starts_with(bytes, "\x04" "1.4") || starts_with(bytes, "\x04" "1.3")) return ArtFormat::icedraw;
    if (starts_with(bytes, "\x18TUNDRA24")) return ArtFormat::tundra;

    const auto sauce = sauce_facts(bytes);
    const auto art = art_part(bytes, sauce);
    const std::string extension = extension_of(name);
    // Artworx has no signature of its own, and its SAUCE records often call it text.
    if (extension == "adf" && looks_like_artworx(art)) return ArtFormat::artworx;
    if (sauce && sauce->data_type == sauce_binary_text) return ArtFormat::binary_text;
    if (sauce && sauce->data_type == sauce_character) {
        if (sauce->file_type == character_pcboard) return ArtFormat::pcboard;
        // A TundraDraw file without its header cannot be read as one.
        if (sauce->file_type != character_tundra) return ArtFormat::ansi;
    }
    // Without the adf extension the bytes after the header must look binary too.
    // looks_like_artworx() has already made sure that the header fits, which subspan() needs.
    if (looks_like_artworx(art) && (extension == "adf" || looks_binary(art.subspan(artworx_header))))
        return ArtFormat::artworx;
    const bool binary = looks_binary(art);
    // A .bin file that has escape sequences and few control codes is left to the text tests below.
    if (extension == "bin" && (binary || !has_escape_sequence(art))) return ArtFormat::binary_text;
    // Comes before the ANSI test because PCBoard art may hold escape sequences as well; a file
    // with both is read as PCBoard.
    if (has_pcboard_code(art)) return ArtFormat::pcboard;
    if (has_escape_sequence(art)) return ArtFormat::ansi;
    if (binary) return ArtFormat::binary_text;
    if (extension == "pcb") return ArtFormat::pcboard;
    return ArtFormat::ansi;
}

// Scores a width by the share of cells that equal the cell right below them, since rows of art
// often repeat when the width is right. An odd last byte is ignored.
int guess_binary_width(std::span<const std::uint8_t> pairs) {
    const std::size_t cells = pairs.size() / 2;
    constexpr int usual = screen_columns;
    const std::size_t sample = std::min<std::size_t>(cells, 1 << 17);
    auto score = [&](int width) {
        const std::size_t w = static_cast<std::size_t>(width);
        // With no second row there is nothing to compare; leaving here also keeps sample - w from
        // being zero or wrapping around.
        if (sample <= w) return 0.0;
        std::size_t same = 0;
        for (std::size_t i = 0; i + w < sample; ++i)
            same += pairs[2 * i] == pairs[2 * (i + w)] && pairs[2 * i + 1] == pairs[2 * (i + w) + 1];
        return static_cast<double>(same) / static_cast<double>(sample - w);
    };
    const double usual_score = score(usual);
    int best = usual;
    double best_score = usual_score;
    for (int width = 40; width <= 400; width += 2) {
        // A candidate must divide the cells into whole rows, at least two of them: 8000 cells
        // allow 100 but not 90. The usual width is exempt and stays the fallback.
        if (width == usual || cells % static_cast<std::size_t>(width) != 0 || cells < 2 * static_cast<std::size_t>(width)) continue;
        const double s = score(width);
        if (s > best_score) {
            best = width;
            best_score = s;
        }
    }
    // Another width only when its rows line up clearly better.
    return best_score > usual_score + 0.1 ? best : usual;
}

// The reader gets all the bytes, SAUCE record included, and not just the art that detect_format()
// looked at.
TextArt read_text_art(std::span<const std::uint8_t> bytes, const ReadOptions& options) {
    TextArt art;
    switch (detect_format(bytes, options.name)) {
    case ArtFormat::ansi: art = read_ansi(bytes, options); break;
    case ArtFormat::pcboard: art = read_pcboard(bytes, options); break;
    case ArtFormat::binary_text: art = read_binary_text(bytes, options); break;
    case ArtFormat::xbin: art = read_xbin(bytes, options); break;
    case ArtFormat::artworx: art = read_artworx(bytes, options); break;
    case ArtFormat::icedraw: art = read_icedraw(bytes, options); break;
    case ArtFormat::tundra: art = read_tundra(bytes, options); break;
    }
    return art;
}

}  // namespace prism::art
