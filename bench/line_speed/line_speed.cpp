// The real program on a pseudo-terminal whose far end reads at a line speed:
// every few milliseconds it takes as many bytes as the baud rate allows, runs
// them through a terminal emulator (libvterm, which answers the program's
// questions as a terminal would) and notes when they came. A scripted walk
// through the magazine then gives, per colour mode, the bytes of each kind
// of screen change and the time from a key to the screen being done.
//
//   prism-line-speed PROGRAM [--baud N] [--mode 24bit|256|16|palette] [--walk bytes|escape]
//                            [--answers whole|split|none|stop] [--quiet SECONDS]
//
// --baud 0 reads as fast as the program writes (a local terminal).
// --answers says how the terminal's answers reach the program: whole, as
// they come (the default); split, a byte every 5 ms, as on a slow serial
// line or a busy network; none, never; stop, whole until the main menu is
// reached and never after.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <chrono>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr auto read_interval = 5ms;
// No output for this long: the screen is done (--quiet; longer for a
// terminal whose answers stop, where the program may pause between frames).
Clock::duration quiet_time = 1500ms;

struct Options {
    std::string program;
    long baud = 0;
    std::string mode = "24bit";
    std::string walk = "bytes";
    std::string answers = "whole";
};

class FarEnd {
public:
    FarEnd(int master, long baud, bool answer_palette, std::string answers)
        : master_(master), baud_(baud), answer_palette_(answer_palette), answers_(std::move(answers)) {
        vt_ = vterm_new(25, 80);
        vterm_set_utf8(vt_, 1);
        vterm_output_set_callback(vt_, &FarEnd::on_output, this);
        vterm_screen_reset(vterm_obtain_screen(vt_), 1);
        last_byte_ = Clock::now();
    }
    ~FarEnd() { vterm_free(vt_); }

    // Reads at the line speed until `until`; returns early once the output
    // has been quiet for `quiet` (when given).
    void run_for(Clock::duration span, bool stop_when_quiet = false) {
        const auto until = Clock::now() + span;
        auto next = Clock::now();
        while (Clock::now() < until) {
            next += read_interval;
            take(budget());
            if (!split_answers_.empty()) {
                // One byte of an answer each interval: every read the program makes has a piece.
                send(split_answers_.substr(0, 1));
                split_answers_.erase(0, 1);
            }
            if (stop_when_quiet && Clock::now() - last_byte_ >= quiet_time) return;
            std::this_thread::sleep_until(next);
        }
    }
    void run_until_quiet(Clock::duration longest = 120s) { run_for(longest, true); }

    // Keys from the reader: the quiet that follows counts from here.
    void type(std::string_view keys) {
        send(keys);
        last_byte_ = Clock::now();
    }

    // From now on the terminal answers nothing (the "stop" kind).
    void stop_answering() {
        if (answers_ == "stop") answers_ = "none";
    }

    long bytes() const { return bytes_; }
    Clock::time_point last_byte() const { return last_byte_; }
    bool ended() const { return ended_; }

    // The screen as cells, for counting what a step changed.
    struct Cell {
        std::uint32_t glyph = 0;
        VTermColor foreground{}, background{};
    };
    std::vector<Cell> screen() const {
        std::vector<Cell> cells;
        VTermScreen* vts = vterm_obtain_screen(vt_);
        for (int row = 0; row < 25; ++row)
            for (int column = 0; column < 80; ++column) {
                VTermScreenCell c{};
                vterm_screen_get_cell(vts, {row, column}, &c);
                cells.push_back({c.chars[0] == 0 ? U' ' : c.chars[0], c.fg, c.bg});
            }
        return cells;
    }

private:
    std::size_t budget() {
        if (baud_ <= 0) return 1 << 20;
        // Ten bits a byte on the line; what is not used of an interval is
        // carried over only a little, as a UART's buffer would.
        credit_ = std::min(credit_ + static_cast<double>(baud_) / 10.0 * std::chrono::duration<double>(read_interval).count(),
                           static_cast<double>(baud_) / 10.0 * 0.02);
        const auto whole = static_cast<std::size_t>(credit_);
        return whole;
    }

    void take(std::size_t most) {
        std::vector<char> buffer(std::max<std::size_t>(most, 1));
        std::size_t got_total = 0;
        while (got_total < most) {
            pollfd ready{master_, POLLIN, 0};
            if (::poll(&ready, 1, 0) <= 0) break;
            if (!(ready.revents & POLLIN)) {
                ended_ = true;
                break;
            }
            const auto got = ::read(master_, buffer.data(), most - got_total);
            if (got <= 0) {
                ended_ = true;
                break;
            }
            got_total += static_cast<std::size_t>(got);
            feed({buffer.data(), static_cast<std::size_t>(got)});
        }
        if (baud_ > 0) credit_ -= static_cast<double>(got_total);
        if (got_total > 0) {
            bytes_ += static_cast<long>(got_total);
            last_byte_ = Clock::now();
        }
    }

    void send(std::string_view bytes) {
        [[maybe_unused]] auto written = ::write(master_, bytes.data(), bytes.size());
    }

    // The terminal's answers, as the --answers kind delivers them.
    void answer(std::string_view bytes) {
        if (answers_ == "none") return;
        if (answers_ == "split")
            split_answers_ += bytes;
        else
            send(bytes);
    }

    void feed(std::string_view bytes) {
        // libvterm ignores palette questions; a terminal with a palette
        // answers them (before the device attributes that follow).
        if (answer_palette_) {
            // A question may come split between reads: the end of the last
            // read is looked at again with this one.
            std::string text = query_tail_ + std::string(bytes);
            std::size_t done = 0;
            for (auto at = text.find("\x1b]4;"); at != std::string::npos; at = text.find("\x1b]4;", at + 1)) {
                const auto end = text.find(";?", at);
                if (end == std::string::npos) break;
                const std::string entry = text.substr(at + 4, end - at - 4);
                this->answer("\x1b]4;" + entry + ";rgb:8080/8080/8080\x1b\\");
                done = end + 2;
            }
            text.erase(0, done);
            query_tail_ = text.size() > 16 ? text.substr(text.size() - 16) : text;
        }
        vterm_input_write(vt_, bytes.data(), bytes.size());
    }

    static void on_output(const char* bytes, size_t length, void* user) {
        static_cast<FarEnd*>(user)->answer({bytes, length});
    }

    int master_;
    long baud_;
    bool answer_palette_;
    std::string answers_;
    std::string split_answers_;  // answer bytes still to send, one an interval
    std::string query_tail_;     // the end of the last read, for a palette question split there
    VTerm* vt_;
    double credit_ = 0;
    long bytes_ = 0;
    Clock::time_point last_byte_;
    bool ended_ = false;
};


int utf8_length(std::uint32_t glyph) { return glyph < 0x80 ? 1 : glyph < 0x800 ? 2 : 3; }

bool same_colour(const VTermColor& a, const VTermColor& b) { return vterm_color_is_equal(&a, &b); }

bool blank(const FarEnd::Cell& cell) { return cell.glyph == U' '; }

bool same_look(const FarEnd::Cell& a, const FarEnd::Cell& b) {
    if (a.glyph != b.glyph || !same_colour(a.background, b.background)) return false;
    return blank(a) || same_colour(a.foreground, b.foreground);
}

// The bytes of one colour parameter group in the mode ("38;2;170;0;0").
int colour_bytes(const std::string& mode, const VTermColor& colour) {
    if (mode == "24bit" && VTERM_COLOR_IS_RGB(&colour))
        return 5 + static_cast<int>(std::to_string(colour.rgb.red).size() + std::to_string(colour.rgb.green).size() +
                                    std::to_string(colour.rgb.blue).size()) + 2;
    if (mode == "256") return 5 + (VTERM_COLOR_IS_INDEXED(&colour) ? static_cast<int>(std::to_string(colour.indexed.idx).size()) : 3);
    return 2;
}

// What a step costs at least: the changed cells' own glyph bytes.
long floor_bytes(const std::vector<FarEnd::Cell>& before, const std::vector<FarEnd::Cell>& after) {
    long bytes = 0;
    for (std::size_t i = 0; i < after.size(); ++i)
        if (!same_look(before[i], after[i])) bytes += utf8_length(after[i].glyph);
    return bytes;
}

// What drawing the whole screen costs: every cell's glyph, a colour change
// wherever the colours change, a cursor move at the start of each row.
long repaint_bytes(const std::string& mode, const std::vector<FarEnd::Cell>& screen) {
    constexpr long row_move = 7;  // ESC [ rr ; 1 H
    long bytes = 0;
    const FarEnd::Cell* pen = nullptr;
    for (std::size_t i = 0; i < screen.size(); ++i) {
        if (i % 80 == 0) bytes += row_move;
        const auto& cell = screen[i];
        const bool foreground = !blank(cell) && (!pen || !same_colour(pen->foreground, cell.foreground));
        const bool background = !pen || !same_colour(pen->background, cell.background);
        if (foreground || background) {
            bytes += 3 + (foreground ? colour_bytes(mode, cell.foreground) : 0) + (background ? colour_bytes(mode, cell.background) : 0) +
                     (foreground && background ? 1 : 0);
            pen = &cell;
        }
        bytes += utf8_length(cell.glyph);
    }
    return bytes;
}

struct Child {
    pid_t pid = -1;
    int master = -1;
};

Child start(const Options& options) {
    Child child;
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    child.pid = ::forkpty(&child.master, nullptr, nullptr, &size);
    if (child.pid < 0) {
        std::perror("forkpty");
        std::exit(1);
    }
    if (child.pid == 0) {
        ::setenv("LANG", "C.UTF-8", 1);
        ::unsetenv("LC_ALL");
        ::unsetenv("LC_CTYPE");
        ::unsetenv("COLORTERM");
        ::setenv("TERM", "xterm", 1);
        if (options.mode == "24bit") ::setenv("COLORTERM", "truecolor", 1);
        if (options.mode == "256") ::setenv("TERM", "xterm-256color", 1);
        ::execl(options.program.c_str(), options.program.c_str(), static_cast<char*>(nullptr));
        std::perror("exec");
        ::_exit(127);
    }
    return child;
}

constexpr std::string_view down = "\x1b[B";
constexpr std::string_view page_down = "\x1b[6~";
constexpr std::string_view enter = "\r";
constexpr std::string_view escape = "\x1b";

// From the start to the main menu: the intro stopped, its last screen left,
// the first theme chosen.
void to_main_menu(FarEnd& far) {
    far.run_for(1500ms);
    far.type(" ");
    far.run_for(800ms);
    far.type(" ");
    far.run_until_quiet();
    far.type(enter);
    far.run_until_quiet();
    far.stop_answering();
}

// A key, and how long until the screen it leads to is done.
double timed(FarEnd& far, std::string_view keys) {
    const auto pressed = Clock::now();
    far.type(keys);
    far.run_until_quiet();
    return std::chrono::duration<double>(far.last_byte() - pressed).count();
}

struct Step {
    const char* name;
    std::string_view keys;
};

void walk_bytes(FarEnd& far, const Options& options) {
    to_main_menu(far);
    const Step steps[] = {
        {"menu move", down},          {"section box", enter}, {"opening a text", enter},
        {"scroll step", down},        {"page", page_down},    {"screen change (text to menu)", escape},
    };
    std::printf("%-30s %9s %9s %9s %9s %10s %8s\n", "step", "bytes", "floor", "repaint", "x floor", "x repaint", "done s");
    for (const auto& step : steps) {
        const auto before = far.screen();
        const long start = far.bytes();
        const auto pressed = Clock::now();
        far.type(step.keys);
        far.run_until_quiet();
        const double done = std::chrono::duration<double>(far.last_byte() - pressed).count();
        const auto after = far.screen();
        const long bytes = far.bytes() - start;
        const long floor = std::max(1L, floor_bytes(before, after));
        const long repaint = repaint_bytes(options.mode, after);
        std::printf("%-30s %9ld %9ld %9ld %9.1f %10.2f %8.3f\n", step.name, bytes, floor, repaint,
                    static_cast<double>(bytes) / static_cast<double>(floor), static_cast<double>(bytes) / static_cast<double>(repaint), done);
    }
}

// Esc while a text opens: how long until the screen it leads to is done;
// and on the way, how long a menu move, the section box and (afterwards) a
// whole text opening take.
void walk_escape(FarEnd& far) {
    to_main_menu(far);
    std::printf("Down at the main menu: done after %.2f s\n", timed(far, down));
    std::printf("Enter (section box): done after %.2f s\n", timed(far, enter));
    far.type(enter);
    far.run_for(200ms);
    std::printf("Esc while a text opens: screen done after %.2f s\n", timed(far, escape));
    // Esc from a text leads back to its section box: Enter opens it again.
    std::printf("Enter (a text opens): done after %.2f s\n", timed(far, enter));
}

Options parse(int argc, char** argv) {
    Options options;
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PROGRAM [--baud N] [--mode 24bit|256|16|palette] [--walk bytes|escape] "
                             "[--answers whole|split|none|stop] [--quiet SECONDS]\n", argv[0]);
        std::exit(2);
    }
    options.program = argv[1];
    for (int i = 2; i + 1 < argc; i += 2) {
        const std::string_view flag = argv[i];
        if (flag == "--baud") options.baud = std::atol(argv[i + 1]);
        else if (flag == "--mode") options.mode = argv[i + 1];
        else if (flag == "--walk") options.walk = argv[i + 1];
        else if (flag == "--answers") options.answers = argv[i + 1];
        else if (flag == "--quiet")
            quiet_time = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(std::atof(argv[i + 1])));
    }
    return options;
}

}  // namespace

int main(int argc, char** argv) {
    const auto options = parse(argc, argv);
    const auto child = start(options);
    {
        FarEnd far(child.master, options.baud, options.mode == "palette", options.answers);
        std::printf("%s, %s baud, answers %s\n", options.mode.c_str(),
                    options.baud > 0 ? std::to_string(options.baud).c_str() : "unlimited", options.answers.c_str());
        if (options.walk == "escape")
            walk_escape(far);
        else
            walk_bytes(far, options);
        std::printf("total bytes %ld\n", far.bytes());
        if (std::getenv("LINE_SPEED_SHOW")) {
            const auto cells = far.screen();
            for (int row = 0; row < 25; ++row) {
                std::string text;
                for (int column = 0; column < 80; ++column) {
                    const auto glyph = cells[static_cast<std::size_t>(row * 80 + column)].glyph;
                    text += glyph < 0x80 ? static_cast<char>(glyph) : '#';
                }
                std::printf("|%s|\n", text.c_str());
            }
        }
    }
    ::kill(child.pid, SIGTERM);
    ::waitpid(child.pid, nullptr, 0);
    ::close(child.master);
}
