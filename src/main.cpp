// Prism: the issue as one full-screen program in the terminal, or, given
// art files, a full-screen viewer of them; or the issue for one caller on
// standard input and output, as a BBS door or a telnet service.
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <system_error>
#include <utility>

#include "applications/application_file.hpp"
#include "applications/application_form.hpp"
#include "console/console.hpp"
#include "console/printable_text.hpp"
#include "console/remote/drop_file.hpp"
#include "console/remote/remote_line.hpp"
#include "console/terminal/screen_dump.hpp"
#include "console/terminal/terminal_capabilities.hpp"
#include "console/terminal/terminal_glyphs.hpp"
#include "console/terminal/terminal_platform.hpp"
#include "shell/command_line.hpp"
#include "shell/run_program.hpp"

namespace {

using namespace prism;

terminal::ColourMode colour_mode_of(ColourChoice choice) {
    switch (choice) {
    case ColourChoice::palette: return terminal::ColourMode::palette;
    case ColourChoice::truecolor: return terminal::ColourMode::truecolor;
    case ColourChoice::xterm256: return terminal::ColourMode::xterm256;
    case ColourChoice::ansi16: break;
    }
    return terminal::ColourMode::ansi16;
}

TerminalSetup setup_of(const CommandLine& line) {
    TerminalSetup setup;
    if (line.colours) setup.colour_mode = colour_mode_of(*line.colours);
    if (line.cp437) {
        setup.utf8 = false;
        setup.cp437_terminal = true;
    }
    if (line.utf8) setup.utf8 = true;
    return setup;
}

// How long a telnet caller's client has to say its window size and
// terminal type, and how long before a door caller's time is up the
// magazine says goodbye.
constexpr auto telnet_negotiation_time = std::chrono::milliseconds(2000);
constexpr auto door_goodbye_margin = std::chrono::seconds(30);
constexpr int telnet_idle_minutes = 15;

bool for_a_caller(const CommandLine& line) { return line.telnet || !line.door_file.empty(); }

// Text for the caller, through the line's codec; a caller who has gone
// takes nothing, and that is no failure.
void send_to_caller(const std::shared_ptr<LineCodec>& codec, std::string_view text) {
    const std::string bytes = codec ? codec->encode(text) : std::string(text);
    std::string_view rest = bytes;
    while (!rest.empty()) {
        const auto written = ::write(STDOUT_FILENO, rest.data(), rest.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        rest.remove_prefix(static_cast<std::size_t>(written));
    }
}

std::string goodbye_text(LineLimit limit, int idle_minutes) {
    if (limit == LineLimit::time_up)
        return "Your time on the board is nearly up, so Prism Magazine says goodbye. Thanks for reading!";
    return "No key for " + std::to_string(idle_minutes) + " minutes: Prism Magazine says goodbye. Call again soon!";
}

// Where a caller's forms go: the folder asked for, a door's node folder, or
// the current folder; a taken name always gets a number there.
void place_callers_forms(const CommandLine& line, const remote::DropFile* drop) {
    std::filesystem::path folder = line.forms_folder;
    if (folder.empty() && drop) {
        folder = "node" + std::to_string(drop->node);
        std::error_code error;
        std::filesystem::create_directory(folder, error);
        if (error) throw ConsoleFailure("cannot make the forms folder " + folder.string() + ": " + error.message());
    }
    set_forms_place({folder, true});
}

// The caller's line: the door's drop file read, or the telnet line
// negotiated, into the backend's setup.
TerminalSetup caller_line_setup(const CommandLine& line, const std::optional<remote::DropFile>& drop, int idle_minutes) {
    // A caller who hangs up makes writes fail, not the program die.
    std::signal(SIGPIPE, SIG_IGN);
    const std::optional<std::chrono::minutes> idle =
        line.telnet || line.idle_minutes ? std::optional(std::chrono::minutes(idle_minutes)) : std::nullopt;
    auto setup = remote::caller_setup(STDIN_FILENO, STDOUT_FILENO, idle);
    if (drop) return remote::door_setup(*drop, std::move(setup), Clock::now(), door_goodbye_margin);
    return remote::telnet_setup(STDIN_FILENO, std::move(setup), telnet_negotiation_time);
}

std::optional<remote::DropFile> drop_file_of(const CommandLine& line) {
    if (line.door_file.empty()) return std::nullopt;
    try {
        return remote::read_drop_file(line.door_file);
    } catch (const remote::DropFileError& e) {
        throw ConsoleFailure(line.door_file + ": " + e.what());
    }
}

}  // namespace

int main(int argc, char** argv) {
    CommandLine line;
    if (const auto status = read_command_line(Program::terminal, argc, argv, line)) return *status;

    const bool caller = for_a_caller(line);
    const int idle_minutes = line.idle_minutes.value_or(telnet_idle_minutes);

    std::unique_ptr<TerminalPlatform> terminal;
    std::shared_ptr<LineCodec> codec;
    auto style = terminal::SgrStyle::standard;
    auto glyphs = terminal::GlyphEncoding::utf8;
    std::optional<LineLimit> limit;
    ProgramEnd end;
    try {
        // Before the terminal is taken over, so a message reads plainly.
        const auto drop = drop_file_of(line);
        if (caller)
            place_callers_forms(line, drop ? &*drop : nullptr);
        else if (!line.forms_folder.empty())
            set_forms_place({line.forms_folder, false});
        WhatToShow what = what_to_show(line.files, ArtFileOptions{line.columns, line.baud});
        if (drop && drop->emulation == remote::Emulation::ascii) {
            send_to_caller(nullptr, "Prism Magazine needs an ANSI terminal: switch yours to ANSI and open the door again.\r\n");
            return 0;
        }
        if (caller) {
            auto setup = caller_line_setup(line, drop, idle_minutes);
            codec = setup.line_codec;
            style = setup.sgr_style;
            terminal = std::make_unique<TerminalPlatform>(std::move(setup));
        } else {
            terminal = TerminalPlatform::open(setup_of(line));
        }
        glyphs = terminal->glyph_encoding();
        end = run_program(*terminal, std::move(what));
        limit = terminal->limit_reached();
    } catch (const ProgramEnd& ending) {
        end = ending;  // a caller who hung up before the magazine began
    } catch (...) {
        end = failed_end();
    }
    terminal.reset();  // hands the terminal back as it was
    if (caller) {
        // A BBS terminal has no second screen to go back to: the credits
        // are drawn again from the top.
        const std::string fresh = style == terminal::SgrStyle::ansi_bbs ? "\x1b[0m\x1b[2J\x1b[1;1H" : "";
        if (end.credits) send_to_caller(codec, fresh + screen_as_ansi(model(), cursor_row() - 1, glyphs, style, "\r\n"));
        if (limit) send_to_caller(codec, fresh + "\r\n\x1b[0m" + goodbye_text(*limit, idle_minutes) + "\r\n");
    } else if (end.credits) {
        std::cout << screen_as_ansi(model(), cursor_row() - 1, glyphs) << std::flush;
    }
    if (!end.failure.empty()) std::cerr << "prism: " << printable_message(end.failure) << "\n";
    for (const auto& note : unfinished_application_notes()) std::cerr << "prism: " << printable_message(note) << "\n";
    return end.status;
}
