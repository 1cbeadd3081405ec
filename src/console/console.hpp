// The text console: one global 80x25 colour text screen with a drawing
// colour and a cursor, a polled keyboard, and the few file operations the
// magazine performs. Every screen of the magazine draws through these calls.
#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

#include "console/platform.hpp"

namespace prism {

// Passed for an argument that keeps its current value.
inline constexpr int keep = -1;

enum class Terminator { semicolon, newline };
inline constexpr Terminator semicolon = Terminator::semicolon;
inline constexpr Terminator newline = Terminator::newline;

// A console or file failure; what() is the standard failure text
// ("Disk full", "Bad file name", ...). It unwinds to main.
class ConsoleFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// --- the platform and the model ---
void attach_platform(Platform& platform);  // also resets the console to its start state
Platform& platform();
Model& model();
ScreenBuffer& screen_buffer();
void present();  // hand the model to the platform now
// iCE colours on or off for the whole screen (attach_platform turns them off).
void set_ice_colours(bool on);

// --- colour and position ---
void set_colour(int foreground = keep, int background = keep);
int current_foreground();
int current_background();
void locate(int row = keep, int column = keep, int cursor_visible = keep);
void clear_screen();
int cursor_row();
int cursor_column();

// --- printing ---
void print(std::string_view text, Terminator terminator = semicolon);
void print_number(double number, Terminator terminator = semicolon);
template <class Number>
    requires std::is_arithmetic_v<Number>
void print(Number number, Terminator terminator = semicolon) {
    print_number(static_cast<double>(number), terminator);
}
void print_using(std::string_view format, long value);

// Printing to an open output file: same formatting, newline is CR LF.
void print_to(int file_number, std::string_view text, Terminator terminator = semicolon);

// " 7 ", "-3 ", " 41.5 ": sign column, shortest decimal form, one space.
std::string format_number(double number);
// "###%" with 7 gives "  7%"; "##" with 10 gives "10".
std::string format_using(std::string_view format, long value);

// --- keys ---
std::string poll_key();   // "", one byte, or zero byte + scan code; never waits
std::string wait_key();   // one character; an extended key takes two calls
std::string input_line(); // line input with echo; a comma means "Redo from start"

// Waiting for a key the way every screen does: present, block until a key
// comes, and return the whole key upper-cased.
std::string next_key();
// A pause for "any key": takes the whole key, extended keys included.
void wait_any_key();

std::string upper_case(std::string_view text);

// --- the pointer's view of the screen ---
// The screen about to wait says where its items are (and whether it waits
// for any key, scrolls or edits text); taking a key withdraws it.
void offer_hot_areas(HotAreas areas);
const HotAreas& offered_hot_areas();
// Shorthands for the common waits.
HotAreas any_key_areas();
// Where the reader is, as a link names it.
void set_place(std::string_view place);
const std::string& current_place_name();  // a-z only, both bytes of a key

// --- files ---
// Opens a file for reading by position, read-only: nothing is created, and
// anything but a plain file is refused.
void open_binary(const std::string& name, int file_number);
// The same for a descriptor already open for reading (`name` for messages);
// the console owns it from now on.
void adopt_binary(int descriptor, const std::string& name, int file_number);
// Reads buffer.size() bytes from 1-based `position`. Bytes past the end of the
// file are left as zero bytes; that is no failure. A file that was changed
// since it was opened (its size or time) ends the program with a failure
// that names it: what is read would no longer be what was opened.
void read_at(int file_number, long position, std::span<char> buffer);
// Text output that takes its name only once it is whole. The lines go
// straight to disk, into a side file beside the name (the name and
// output_side_suffix) that is created afresh: never through a link, a pipe
// or anything else standing there, bar a side file an earlier run left.
// close_file puts it in place in one step (a rename); a file still open when
// the program ends any other way (an interrupt, a hang-up, a failure) stays
// the side file, and the name keeps what it held.
//   Replacing::earlier_file  the file replaces an earlier one of the name;
//                            a link, folder or device there is refused at once
//   Replacing::never         nothing is replaced: a name already taken gets a
//                            number (numbered_file_name), chosen atomically
//                            when the file is closed, and so does the side file
enum class Replacing { earlier_file, never };
inline constexpr std::string_view output_side_suffix = ".part";
void open_output(const std::string& name, int file_number, Replacing replacing = Replacing::earlier_file);
// Closes the file; an output is put in place first. Returns the name the file
// has now (for an output in Replacing::never, perhaps a numbered one).
std::string close_file(int file_number);
// Closes everything without putting any output in place.
void close_all_files();
// The name with "-N" before its extension, N from 2 ("Ab-arti.app", 3:
// "Ab-arti-3.app"); number 1 is the name itself.
std::string numbered_file_name(std::string_view name, int number);

// --- other ---
float seconds_since_midnight();
void seed_random(float seed);
float random_fraction();  // [0, 1), from the generator seed_random() seeded
void sound(double frequency, double ticks);
[[noreturn]] void end_program();

}  // namespace prism
