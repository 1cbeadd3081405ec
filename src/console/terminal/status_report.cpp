/*
 * Cuts each whole status reply out of the bytes and adds to the caller's running count; the
 * remaining bytes keep their order.
 */
#include "console/terminal/status_report.hpp"

namespace prism::terminal {

std::string without_status_replies(std::string_view bytes, long& replies) {
    std::string out;
    for (auto at = bytes.find(status_reply); at != std::string_view::npos; at = bytes.find(status_reply)) {
        out += bytes.substr(0, at);
        bytes.remove_prefix(at + status_reply.size());
        ++replies;
    }
    out += bytes;
    return out;
}

}  // namespace prism::terminal
