// The answer field of the application forms.
#include "applications/field_editor.hpp"

#include "console/console.hpp"

namespace prism {

namespace {

constexpr char fill_mark = '\xFA';  // the small centred dot of code page 437
constexpr int fill_colour = 8;
constexpr int text_colour = 7;
constexpr int background_colour = 0;

constexpr char enter_code = '\r';
constexpr char backspace_code = '\b';
constexpr char extended_prefix = '\0';
constexpr unsigned char first_printable = 32;

constexpr double beep_frequency = 250;
constexpr double beep_ticks = 0.2;

void beep() { sound(beep_frequency, beep_ticks); }

// Capitals are the applicant's business except at the start of a word, which
// we make one for them; an "I" is always written small, the way the scene
// spells it.
char styled(char typed, const std::string& answer) {
    if ((answer.empty() || answer.back() == ' ') && typed >= 'a' && typed <= 'z')
        typed = static_cast<char>(typed - 'a' + 'A');
    if (typed == 'I') typed = 'i';
    return typed;
}

// Steps back onto the last typed cell and puts its fill mark back.
void rub_out_last() {
    set_colour(fill_colour);
    locate(cursor_row(), cursor_column() - 1);
    print(std::string_view(&fill_mark, 1), semicolon);
    set_colour(text_colour);
    locate(cursor_row(), cursor_column() - 1);
}

}  // namespace

std::string edit_field(int max_length) {
    const auto length = static_cast<std::size_t>(max_length);
    set_colour(fill_colour, background_colour);
    locate(keep, keep, 1);
    print("[" + std::string(length, fill_mark) + "]", semicolon);
    locate(cursor_row(), cursor_column() - max_length - 1);

    std::string answer;
    HotAreas typing;
    typing.text_entry = true;
    for (;;) {
        offer_hot_areas(typing);
        const auto key = wait_key();
        char typed = key[0];

        // Our own rule: an arrow or function key is no letter. Its scan code
        // (the second character) would otherwise be typed as one ("H" for
        // Up), so we take it here, sound the beep and write nothing.
        if (typed == extended_prefix) {
            (void)wait_key();
            beep();
            continue;
        }
        if (typed == enter_code) {
            locate(keep, keep, 0);
            return answer;
        }
        // Backspace arrives as code 8 from every keyboard (the terminal
        // backend turns DEL into it). After its own step it goes on as any
        // other control key would, which does nothing while there is room.
        if (typed == backspace_code) {
            if (answer.empty()) {
                beep();
            } else {
                rub_out_last();
                answer.pop_back();
            }
        }
        if (answer.size() >= length) {
            beep();  // full: the key is dropped, control keys included
        } else if (static_cast<unsigned char>(typed) >= first_printable) {
            typed = styled(typed, answer);
            answer.push_back(typed);
            set_colour(text_colour);
            print(std::string_view(&typed, 1), semicolon);
        }
    }
}

}  // namespace prism
