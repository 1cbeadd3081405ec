// Cursor moves: an absolute position (CUP) or a relative move built from
// CR, LF, BS, CUU/CUD/CUF/CUB and the one-axis absolutes (VPA, CHA),
// whichever is shortest.
#include "console/terminal/cursor_motion.hpp"

#include <string_view>

namespace prism::terminal {

namespace {
constexpr std::string_view csi = "\x1b[";
constexpr int backspaces_worth_it = 3;  // "\b\b\b" is as long as "\x1b[3D"

// CSI n x, with n left out where it is the default 1.
std::string csi_count(int n, char final) {
    std::string out(csi);
    if (n != 1) out += std::to_string(n);
    out += final;
    return out;
}

std::string shorter(std::string a, std::string b) { return b.size() < a.size() ? b : a; }

std::string absolute(CursorPosition to) {
    std::string out(csi);
    if (to.row != 1) out += std::to_string(to.row);
    if (to.column != 1) {
        out += ';';
        out += std::to_string(to.column);
    }
    out += 'H';
    return out;
}

std::string horizontal(int from, int to) {
    if (from == to) return {};
    if (to == 1) return "\r";
    std::string relative;
    if (to > from)
        relative = csi_count(to - from, 'C');
    else if (from - to <= backspaces_worth_it)
        relative.assign(static_cast<std::size_t>(from - to), '\b');
    else
        relative = csi_count(from - to, 'D');
    return shorter(relative, csi_count(to, 'G'));
}

std::string vertical(int from, int to, int terminal_rows) {
    if (from == to) return {};
    std::string relative;
    if (to == from + 1 && from < terminal_rows)
        relative = "\n";  // raw mode: a bare line feed, no carriage return
    else
        relative = to > from ? csi_count(to - from, 'B') : csi_count(from - to, 'A');
    return shorter(relative, csi_count(to, 'd'));
}
}  // namespace

std::string cursor_move(std::optional<CursorPosition> from, CursorPosition to, int terminal_rows) {
    if (!from) return absolute(to);
    if (*from == to) return {};
    // Column first: "\r\n" reaches the start of the next row in two bytes.
    return shorter(absolute(to), horizontal(from->column, to.column) + vertical(from->row, to.row, terminal_rows));
}

}  // namespace prism::terminal
