/*
 * Reads a door's drop file into a DropFile. read_drop_file() checks and loads the file, and
 * parse_drop_file() splits it into trimmed lines and picks one of two layouts by the first line.
 * Both layouts fetch numbers through number_on(), which checks the range and names the faulty
 * line. Any failure leaves as a DropFileError, so a caller never gets a half-filled result.
 */
#include "console/remote/drop_file.hpp"

#include <charconv>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace prism::remote {
namespace {

constexpr std::size_t most_bytes = 64 * 1024;
constexpr int door32_lines = 11;
constexpr int door_sys_lines = 20;  // enough of its 52 to reach the graphics mode

// Blank lines stay in the list, since the layouts find their fields by line number. A final
// newline adds no extra line. The views point into `text`, which must outlive them.
std::vector<std::string_view> lines_of(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const auto end = text.find('\n');
        auto line = text.substr(0, end);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
            line.remove_suffix(1);
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
        lines.push_back(line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

[[noreturn]] void fault(int line, std::string_view what) {
    throw DropFileError("line " + std::to_string(line) + ": " + std::string(what));
}

// Takes the line number counted from 1, as error messages show it; the caller must have checked
// that the line exists. The whole line has to be the number, so "12x" and an empty line are both
// refused.
long number_on(const std::vector<std::string_view>& lines, int line, long lowest, long highest) {
    const auto text = lines[static_cast<std::size_t>(line - 1)];
    long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || value < lowest || value > highest)
        fault(line, "expected a number from " + std::to_string(lowest) + " to " + std::to_string(highest) +
                        ", found \"" + std::string(text.substr(0, 40)) + "\"");
    return value;
}

// Drops control bytes but keeps those from 0x80 up, so accented letters in a handle survive. The
// limit of 60 counts bytes before any are dropped.
std::string printable(std::string_view text) {
    std::string out;
    for (const char c : text.substr(0, 60))
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) out += c;
    return out;
}

DropFile door32(const std::vector<std::string_view>& lines) {
    if (lines.size() < door32_lines)
        fault(static_cast<int>(lines.size()) + 1, "DOOR32.SYS ends early (it has 11 lines)");
    DropFile drop;
    number_on(lines, 1, 0, 2);  // local, serial or telnet: the line is ours either way
    drop.bits_per_second = number_on(lines, 3, 0, 100'000'000);
    drop.handle = printable(lines[6].empty() ? lines[5] : lines[6]);
    drop.minutes_left = static_cast<int>(number_on(lines, 9, 0, 24 * 60 * 31));
    // The range check comes before the cast: 0 to 4 are exactly the values of Emulation's five
    // names.
    drop.emulation = static_cast<Emulation>(number_on(lines, 10, 0, 4));
    drop.node = static_cast<int>(number_on(lines, 11, 0, 65535));
    return drop;
}

DropFile door_sys(const std::vector<std::string_view>& lines) {
    if (lines.size() < door_sys_lines)
        fault(static_cast<int>(lines.size()) + 1, "DOOR.SYS ends early");
    DropFile drop;
    drop.bits_per_second = number_on(lines, 2, 0, 100'000'000);
    drop.node = static_cast<int>(number_on(lines, 4, 0, 65535));
    drop.minutes_left = static_cast<int>(number_on(lines, 19, 0, 24 * 60 * 31));
    drop.emulation = lines[19] == "NG" ? Emulation::ascii : Emulation::ansi;
    drop.handle = printable(lines.size() >= 36 && !lines[35].empty() ? lines[35] : lines[9]);
    return drop;
}

}  // namespace

DropFile parse_drop_file(std::string_view text) {
    const auto lines = lines_of(text);
    if (lines.empty() || lines[0].empty()) fault(1, "empty");
    // DOOR.SYS begins with the port ("COM1:"), DOOR32.SYS with a number.
    if (lines[0].substr(0, 3) == "COM") return door_sys(lines);
    return door32(lines);
}

DropFile read_drop_file(const std::filesystem::path& path) {
    // O_NONBLOCK keeps the open from hanging on a FIFO without a writer, and O_NOCTTY keeps a
    // terminal device from becoming the controlling one. The type is checked only after the open,
    // on the descriptor itself, so the file checked is the file read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) throw DropFileError("cannot open it");
    struct stat st {};
    std::string text;
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (regular && static_cast<std::size_t>(st.st_size) <= most_bytes) {
        text.resize(static_cast<std::size_t>(st.st_size));
        std::size_t got = 0;
        // A read may return less than asked, so it repeats until the size is reached; a file that
        // has shrunk meanwhile ends the loop early and the text is cut to what came.
        while (got < text.size()) {
            const auto n = ::read(fd, text.data() + got, text.size() - got);
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        text.resize(got);
    }
    ::close(fd);
    // These checks wait until the descriptor is closed, so throwing does not leak it. The type
    // comes first because `st` is not filled in when fstat fails.
    if (!regular) throw DropFileError("not a regular file");
    if (static_cast<std::size_t>(st.st_size) > most_bytes) throw DropFileError("larger than a drop file can be");
    return parse_drop_file(text);
}

}  // namespace prism::remote
