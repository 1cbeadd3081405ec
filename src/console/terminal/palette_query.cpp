// The palette question and its answers. Queries end in ST, which terminals
// repeat in their answers; answers ending in BEL are read as well.
#include "console/terminal/palette_query.hpp"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>

#include "console/platform.hpp"

namespace prism::terminal {

namespace {
constexpr std::string_view osc = "\x1b]";
constexpr std::string_view csi = "\x1b[";
constexpr std::string_view string_terminator = "\x1b\\";
constexpr char bell = '\a';
constexpr std::string_view device_attributes_request = "\x1b[c";
// A colour is written back to the terminal at the end, so only a
// modest run of printable characters is taken as one.
constexpr std::size_t longest_colour = 64;

bool plausible_colour(std::string_view colour) {
    if (colour.empty() || colour == "?" || colour.size() > longest_colour) return false;
    for (char c : colour)
        if (c < ' ' || c > '~') return false;
    return true;
}

// Where an OSC string that starts at 0 ends (index past its terminator) and
// its text; npos while the terminator has not arrived.
std::size_t osc_end(std::string_view text, std::string_view& body) {
    for (std::size_t i = osc.size(); i < text.size(); ++i) {
        if (text[i] == bell) {
            body = text.substr(osc.size(), i - osc.size());
            return i + 1;
        }
        if (text.substr(i, string_terminator.size()) == string_terminator) {
            body = text.substr(osc.size(), i - osc.size());
            return i + string_terminator.size();
        }
    }
    return std::string_view::npos;
}

// Where a CSI sequence that starts at 0 ends, past its final byte.
std::size_t csi_end(std::string_view text) {
    for (std::size_t i = csi.size(); i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x40 && c <= 0x7E) return i + 1;
    }
    return std::string_view::npos;
}
}  // namespace

std::string palette_query() {
    std::string out;
    for (int entry = 0; entry < palette_entries; ++entry) {
        out += osc;
        out += "4;" + std::to_string(entry) + ";?";
        out += string_terminator;
    }
    out += device_attributes_request;
    return out;
}

void PaletteReplies::feed(std::string_view bytes) {
    unread_ += bytes;
    std::string_view text = unread_;
    while (!text.empty()) {
        if (text.starts_with(osc)) {
            std::string_view body;
            const auto end = osc_end(text, body);
            if (end == std::string_view::npos) break;
            // "4;<entry>;<colour>"
            if (body.starts_with("4;")) {
                body.remove_prefix(2);
                int entry = -1;
                const auto [rest, error] = std::from_chars(body.data(), body.data() + body.size(), entry);
                if (error == std::errc{} && entry >= 0 && entry < palette_entries && rest < body.data() + body.size() && *rest == ';') {
                    const std::string_view colour(rest + 1, static_cast<std::size_t>(body.data() + body.size() - rest - 1));
                    if (plausible_colour(colour)) colours_[static_cast<std::size_t>(entry)] = std::string(colour);
                }
            }
            text.remove_prefix(end);
        } else if (text.starts_with(csi)) {
            const auto end = csi_end(text);
            if (end == std::string_view::npos) break;
            const auto sequence = text.substr(0, end);
            if (sequence.size() > csi.size() && sequence[csi.size()] == '?' && sequence.back() == 'c')
                attributes_seen_ = true;
            else
                other_ += sequence;
            text.remove_prefix(end);
        } else if (text.size() < csi.size() && text.front() == '\x1b') {
            break;  // an ESC whose next byte is still on its way
        } else {
            other_ += text.front();
            text.remove_prefix(1);
        }
    }
    unread_ = std::string(text);
}

bool PaletteReplies::finished() const {
    if (attributes_seen_) return true;
    for (const auto& colour : colours_)
        if (!colour) return false;
    return true;
}

std::optional<PaletteColours> PaletteReplies::palette() const {
    PaletteColours colours;
    for (int entry = 0; entry < palette_entries; ++entry) {
        if (!colours_[static_cast<std::size_t>(entry)]) return std::nullopt;
        colours[static_cast<std::size_t>(entry)] = *colours_[static_cast<std::size_t>(entry)];
    }
    return colours;
}

std::string PaletteReplies::other_bytes() const { return other_ + unread_; }

std::optional<PaletteColours> query_palette(int input_fd, int output_fd, std::chrono::milliseconds timeout,
                                          std::string& other_input) {
    const auto question = palette_query();
    std::string_view unsent = question;
    while (!unsent.empty()) {
        const auto written = ::write(output_fd, unsent.data(), unsent.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return std::nullopt;
        unsent.remove_prefix(static_cast<std::size_t>(written));
    }
    PaletteReplies replies;
    const auto deadline = Clock::now() + timeout;
    while (!replies.finished()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) break;
        pollfd input{input_fd, POLLIN, 0};
        const int ready = ::poll(&input, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0 || !(input.revents & POLLIN)) break;
        char buffer[512];
        const auto got = ::read(input_fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        replies.feed({buffer, static_cast<std::size_t>(got)});
    }
    other_input += replies.other_bytes();
    return replies.palette();
}

std::string palette_restore(const PaletteColours& colours) {
    std::string out;
    for (int entry = 0; entry < palette_entries; ++entry) {
        out += osc;
        out += "4;" + std::to_string(entry) + ';' + colours[static_cast<std::size_t>(entry)];
        out += string_terminator;
    }
    return out;
}

}  // namespace prism::terminal
