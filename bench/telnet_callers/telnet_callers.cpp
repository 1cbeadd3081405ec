// Many telnet callers at once on this machine: one listening socket on
// 127.0.0.1, one prism --telnet for each accepted connection (as inetd or a
// systemd socket unit with Accept=yes runs it), and for each caller a small
// telnet client with a terminal emulator (libvterm) that goes from the intro
// through the theme chooser to the main menu, waits there while every other
// caller arrives, and leaves through the exit box. It reports the time to
// the first screen and to the main menu, the memory of all the programs
// while they sit in the menu, their CPU while they sit there and in all.
//
//   prism-telnet-callers PROGRAM [--callers N] [--type TTYPE] [--limit SECONDS]
//
// Loopback only; everything it starts ends by the limit (default 180 s),
// killed if it has not ended by itself.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <csignal>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "spawn_on_line.hpp"
#include "telnet_client.hpp"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Upper bound of --callers, applied in parse: a request for 9999 callers runs as 500.
constexpr int most_callers = 500;
constexpr auto idle_sample = 5s;  // how long every caller sits in the menu while CPU is counted
constexpr int columns = 80, rows = 25;

struct Options {
    std::string program;
    int callers = 100;
    std::string terminal_type = "SYNCTERM";
    int limit_seconds = 180;
};

// The walk goes through these in order, one stage per call of advance. main also uses two of them,
// menu and exit_box, as the value that says whether callers are to stay in the menu or to leave
// it.
enum class Stage { intro, chooser, menu, exit_box, credits, gone };

// One connection with the program behind it. An fd of -1 marks a closed connection: the main loop
// passes such a caller over and send_keys does nothing for it. The two optional times run from
// connected and stay empty when the caller does not get that far. The caller owns vt, and screen
// is a part of vt, so freeing vt ends both.
struct Caller {
    int fd = -1;
    pid_t pid = -1;
    Stage stage = Stage::intro;
    Clock::time_point connected{};
    std::optional<Clock::duration> first_screen, main_menu;
    bool left_by_exit_box = false;
    std::unique_ptr<prism::testing::TelnetClient> telnet;
    VTerm* vt = nullptr;
    VTermScreen* screen = nullptr;
    struct rusage usage {};
    bool reaped = false;
};

[[noreturn]] void usage() {
    std::fprintf(stderr, "usage: prism-telnet-callers PROGRAM [--callers N] [--type TTYPE] [--limit SECONDS]\n");
    std::exit(2);
}

// Options come in pairs, so a flag without a value ends in the usage text. Numbers are forced into
// range rather than refused: "--callers 0" gives 1, and "--limit abc", which atoi reads as 0,
// gives 10.
Options parse(int argc, char** argv) {
    Options options;
    if (argc < 2) usage();
    options.program = argv[1];
    for (int i = 2; i < argc; ++i) {
        const std::string option = argv[i];
        if (i + 1 >= argc) usage();
        const std::string value = argv[++i];
        if (option == "--callers") options.callers = std::clamp(std::atoi(value.c_str()), 1, most_callers);
        else if (option == "--type") options.terminal_type = value;
        else if (option == "--limit") options.limit_seconds = std::clamp(std::atoi(value.c_str()), 10, 900);
        else usage();
    }
    return options;
}

// Each of the 25 rows gives 80 characters and a line feed, 2025 in all. Empty cells and anything
// outside printable ASCII become spaces, so the text keeps its columns. The line feeds mean a
// phrase is found only when it stands whole on one row.
std::string screen_text(const Caller& caller) {
    std::string text;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            VTermScreenCell cell{};
            vterm_screen_get_cell(caller.screen, {row, column}, &cell);
            const auto glyph = cell.chars[0];
            text += glyph >= 0x20 && glyph < 0x7f ? static_cast<char>(glyph) : ' ';
        }
        text += '\n';
    }
    return text;
}

bool shows(const Caller& caller, std::string_view text) { return screen_text(caller).find(text) != std::string::npos; }

// Works on the text of screen_text, so a screen holding only characters it turns into spaces still
// counts as empty.
bool anything_shown(const Caller& caller) {
    for (const char c : screen_text(caller))
        if (c != ' ' && c != '\n') return true;
    return false;
}

// The result of the write is dropped: when the program has gone, the main loop learns it from its
// next read and closes the caller there.
void send_keys(Caller& caller, std::string_view keys) {
    if (caller.fd >= 0) (void)::write(caller.fd, keys.data(), keys.size());
}

// The next step of the walk, from what the caller's screen shows now.
void advance(Caller& caller, Stage hold_at_menu_until) {
    // Runs on every round for every open caller, whether or not new output came. The menu stage
    // needs that, as it waits for the hold to change and not for the screen.
    switch (caller.stage) {
    case Stage::intro:
        if (shows(caller, "phantom overdose <dusk>")) {  // the theme chooser
            caller.stage = Stage::chooser;
            send_keys(caller, "\r");
        }
        break;
    case Stage::chooser:
        if (shows(caller, "Introduction")) {
            // The time is noted when the menu is recognised, before any waiting there, so the hold
            // does not count in it.
            caller.main_menu = Clock::now() - caller.connected;
            caller.stage = Stage::menu;
        }
        break;
    case Stage::menu:
        if (hold_at_menu_until == Stage::exit_box) {
            send_keys(caller, "\x1b[A\r");  // Up, round to Exit Prism; Enter
            caller.stage = Stage::exit_box;
        }
        break;
    case Stage::exit_box:
        if (shows(caller, "YEAH")) {
            send_keys(caller, "\r");
            caller.stage = Stage::credits;
        }
        break;
    case Stage::credits:
    case Stage::gone: break;
    }
}

// A program that cannot be started ends the whole run, since the figures are for a fixed number of
// callers.
pid_t spawn(const Options& options, int fd, const std::filesystem::path& folder) {
    try {
        return prism::testing::spawn_on_line({options.program, "--telnet", "--forms", folder.string()}, fd, "/dev/null");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        std::exit(1);
    }
}

// A number from a /proc file's "Name: value kB" line.
long proc_kilobytes(pid_t pid, const char* file, const char* name) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/" + file);
    std::string line;
    // The colon makes the match exact: without it "Pss" would also match a line such as
    // "Pss_Anon:". From "VmRSS:    5120 kB" atol skips the blanks and stops at the unit, giving
    // 5120. A missing file or name gives 0.
    const std::string wanted = std::string(name) + ":";
    while (std::getline(in, line))
        if (line.rfind(wanted, 0) == 0) return std::atol(line.c_str() + wanted.size());
    return 0;
}

// The process's CPU so far, in clock ticks (user and system).
long cpu_ticks(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The second field is the program's name in brackets, which may itself hold blanks or
    // brackets, so counting starts behind the last closing one. Two characters further on stands
    // field 3, the state, which is why the index below begins at 3; fields 14 and 15 are the user
    // and system time.
    const auto close = text.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    long utime = 0, stime = 0;
    for (int index = 3; fields >> field; ++index) {
        if (index == 14) utime = std::atol(field.c_str());
        if (index == 15) {
            stime = std::atol(field.c_str());
            break;
        }
    }
    return utime + stime;
}

double seconds(Clock::duration span) { return std::chrono::duration<double>(span).count(); }

void report_times(const char* what, std::vector<double> values) {
    if (values.empty()) {
        std::printf("%-26s none\n", what);
        return;
    }
    std::sort(values.begin(), values.end());
    // Takes a value that was measured, rounding the position down, without interpolating. With 10
    // values the 90% figure is at 0.9 * 9 = 8.1, so index 8, the ninth; with 4 values the median
    // is index 1, the lower of the middle two.
    const auto at = [&](double q) { return values[static_cast<std::size_t>(q * static_cast<double>(values.size() - 1))]; };
    std::printf("%-26s median %.2f s, 90%% %.2f s, max %.2f s\n", what, at(0.5), at(0.9), values.back());
}

}  // namespace

int main(int argc, char** argv) {
    const auto options = parse(argc, argv);
    // Writing to a connection whose program has ended would otherwise raise SIGPIPE and end this
    // process with all its measurements.
    std::signal(SIGPIPE, SIG_IGN);
    // The process id in the name keeps two runs at the same time out of each other's folder.
    const auto folder = std::filesystem::temp_directory_path() / ("prism-callers-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);

    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener, options.callers) != 0) {
        std::perror("listen on 127.0.0.1");
        return 1;
    }
    // The port was left at 0, so the system picked a free one at bind. Reading the address back
    // puts that port where the connects below take it from.
    socklen_t length = sizeof address;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);

    const auto started = Clock::now();
    const auto limit = started + std::chrono::seconds(options.limit_seconds);
    std::vector<Caller> callers(static_cast<std::size_t>(options.callers));
    // Callers are started one after another and none is read until all are connected. An early
    // caller's time to the first screen therefore includes starting the later ones.
    for (auto& caller : callers) {
        // Close-on-exec keeps this end out of the programs started later; a copy there would hold
        // the connection open after it is closed here.
        caller.fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (caller.fd < 0 || ::connect(caller.fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            std::perror("connect to 127.0.0.1");
            return 1;
        }
        // Taken before the program is spawned, so both reported times include its start.
        caller.connected = Clock::now();
        // The connect above is complete once the connection is in the listener's queue, so one
        // thread can connect first and accept afterwards without blocking.
        const int accepted = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        // This process must give up its own copy of the accepted socket after the spawn. While it
        // stayed open, the end of the program would not end the connection, and the read in the
        // main loop would not see the caller leave.
        caller.pid = spawn(options, accepted, folder);
        ::close(accepted);
        caller.telnet = std::make_unique<prism::testing::TelnetClient>(options.terminal_type, columns, rows);
        caller.vt = vterm_new(rows, columns);
        vterm_set_utf8(caller.vt, 1);
        caller.screen = vterm_obtain_screen(caller.vt);
        vterm_screen_enable_altscreen(caller.screen, 1);
        vterm_screen_reset(caller.screen, 1);
        send_keys(caller, "abc");  // the intro drops one, stops at one, waits for one
    }
    ::close(listener);

    // Becomes a difference in two steps: the first CPU readings are subtracted from 0, the second
    // ones added. Two callers at 40 and 50 ticks, later at 41 and 52, give -90 + 93 = 3.
    long idle_ticks = -1;
    long menu_pss = 0, menu_rss = 0;
    int in_menu = 0;
    std::optional<Clock::time_point> all_in_menu;
    // Changes to exit_box once, either when the idle sample is over or, if not everyone has
    // arrived, at half the limit: after 90 s of the default 180.
    auto hold = Stage::menu;
    std::vector<pollfd> watched;
    while (Clock::now() < limit) {
        watched.clear();
        for (const auto& caller : callers)
            if (caller.fd >= 0) watched.push_back({caller.fd, POLLIN, 0});
        // Every connection is closed, so there is nothing left to wait for before the limit.
        if (watched.empty()) break;
        ::poll(watched.data(), watched.size(), 20);
        for (auto& caller : callers) {
            if (caller.fd < 0) continue;
            // Each caller is asked again by itself because the watched list leaves out closed
            // callers, so its positions do not match theirs. The poll before only waits, at most
            // 20 ms, so that the timed checks below run even when no output comes.
            pollfd ready{caller.fd, POLLIN, 0};
            if (::poll(&ready, 1, 0) > 0) {
                char buffer[16384];
                const auto got = ::read(caller.fd, buffer, sizeof buffer);
                if (got <= 0) {
                    // The stage has to be looked at before it is overwritten. A connection that
                    // ends at any stage but the credits, or without the date on the last screen,
                    // does not count as left through the exit box.
                    caller.left_by_exit_box = caller.stage == Stage::credits && shows(caller, "January 1995");
                    caller.stage = Stage::gone;
                    ::close(caller.fd);
                    caller.fd = -1;
                    continue;
                }
                std::string screen = caller.telnet->feed({buffer, static_cast<std::size_t>(got)});
                const auto replies = caller.telnet->take_replies();
                if (!replies.empty()) (void)::write(caller.fd, replies.data(), replies.size());
                // A BBS caller is sent code page 437: only the ASCII matters here.
                if (options.terminal_type == "SYNCTERM" || options.terminal_type == "ANSI")
                    for (auto& c : screen)
                        if (static_cast<unsigned char>(c) >= 0x80) c = '#';
                // The emulator was set to UTF-8, in which single high bytes of code page 437 would
                // be malformed. One # for each such byte keeps one cell a byte, so the texts
                // searched for stay in their columns.
                vterm_input_write(caller.vt, screen.data(), screen.size());
                if (!caller.first_screen && anything_shown(caller)) caller.first_screen = Clock::now() - caller.connected;
            }
            advance(caller, hold);
        }
        // A caller that has gone is no longer at this stage, so one early loss keeps the count
        // below the total and the memory and idle figures are left out.
        in_menu = static_cast<int>(std::count_if(callers.begin(), callers.end(), [](const Caller& c) { return c.stage == Stage::menu; }));
        if (!all_in_menu && in_menu == options.callers) {
            // Everyone sits in the menu: their memory now, and their CPU while they sit.
            all_in_menu = Clock::now();
            idle_ticks = 0;
            for (const auto& caller : callers) {
                menu_pss += proc_kilobytes(caller.pid, "smaps_rollup", "Pss");
                menu_rss += proc_kilobytes(caller.pid, "status", "VmRSS");
                idle_ticks -= cpu_ticks(caller.pid);
            }
        }
        // The second CPU reading comes before the hold is released, so the work of leaving does
        // not fall into the sample.
        if (all_in_menu && hold == Stage::menu && Clock::now() - *all_in_menu >= idle_sample) {
            for (const auto& caller : callers) idle_ticks += cpu_ticks(caller.pid);
            hold = Stage::exit_box;
        }
        // Those who have not all arrived in time leave anyway.
        if (!all_in_menu && hold == Stage::menu && Clock::now() > started + (limit - started) / 2) hold = Stage::exit_box;
    }
    // Taken before the programs are waited for, so that waiting is not part of the wall time.
    const auto finished = Clock::now();

    // Everyone started ends here: by now by itself, or killed.
    int killed = 0;
    for (auto& caller : callers) {
        // Closing the connection first gives a program still running the chance to end by itself
        // within the 5 s.
        if (caller.fd >= 0) ::close(caller.fd);
        int status = 0;
        const auto wait_end = Clock::now() + 5s;
        while (!caller.reaped && Clock::now() < wait_end) {
            // wait4 and not waitpid, because it also hands over the CPU time the process used in
            // its whole life. That is to be had only when it is reaped, which is why a killed
            // program is waited for as well.
            if (::wait4(caller.pid, &status, WNOHANG, &caller.usage) == caller.pid) caller.reaped = true;
            else ::usleep(10000);
        }
        if (!caller.reaped) {
            ::kill(caller.pid, SIGKILL);
            ::wait4(caller.pid, &status, 0, &caller.usage);
            ++killed;
        }
        vterm_free(caller.vt);
    }
    std::error_code ignored;
    // Only after every program has ended, as they were given this folder for their forms. A
    // failure to remove it does not affect the result.
    std::filesystem::remove_all(folder, ignored);

    std::vector<double> first, menu;
    double cpu_total = 0;
    int left = 0;
    for (const auto& caller : callers) {
        if (caller.first_screen) first.push_back(seconds(*caller.first_screen));
        if (caller.main_menu) menu.push_back(seconds(*caller.main_menu));
        cpu_total += static_cast<double>(caller.usage.ru_utime.tv_sec + caller.usage.ru_stime.tv_sec) +
                     static_cast<double>(caller.usage.ru_utime.tv_usec + caller.usage.ru_stime.tv_usec) / 1e6;
        left += caller.left_by_exit_box;
    }
    std::printf("callers                    %d (terminal type %s)\n", options.callers, options.terminal_type.c_str());
    std::printf("reached the main menu      %zu\n", menu.size());
    std::printf("left through the exit box  %d (killed at the end: %d)\n", left, killed);
    report_times("time to the first screen", first);
    report_times("time to the main menu", menu);
    if (all_in_menu) {
        // PSS shares each common page out among the processes using it, so its sum is what the
        // callers take together. RSS counts such a page in full for each process, so its sum comes
        // out higher.
        std::printf("memory, all in the menu    PSS %.1f MB in all (%.2f MB a caller), RSS %.1f MB in all\n",
                    static_cast<double>(menu_pss) / 1024, static_cast<double>(menu_pss) / 1024 / options.callers,
                    static_cast<double>(menu_rss) / 1024);
        const double ticks = static_cast<double>(::sysconf(_SC_CLK_TCK));
        // With 100 callers, 50 ticks at 100 ticks a second are 0.5 s of CPU in the 5 s, a tenth of
        // one core, or 0.1% of a core for each caller.
        std::printf("CPU sitting in the menu    %.2f s in %.0f s for all (%.3f%% of one core a caller)\n",
                    static_cast<double>(idle_ticks) / ticks, seconds(idle_sample),
                    100.0 * static_cast<double>(idle_ticks) / ticks / seconds(idle_sample) / options.callers);
    }
    std::printf("CPU in all                 %.2f s (%.3f s a caller)\n", cpu_total, cpu_total / options.callers);
    std::printf("wall time                  %.1f s\n", seconds(finished - started));
    // Success means that every caller made the whole walk, so a script can use the exit status as
    // a check.
    return left == options.callers ? 0 : 1;
}
