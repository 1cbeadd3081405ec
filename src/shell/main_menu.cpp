/*
 * Runs the magazine from its opening to the credits. run_magazine takes the data file, sets up the
 * shared state, plays the intro, asks for a theme and enters the main menu, which draws, waits for
 * one key and acts on it. The selection lives in shell_state(), so the drawing, the hidden entry
 * and the section dispatch all see the same one. The menu loop has no return; the way out shown
 * here is the exit box, through end_with_credits.
 */
#include "shell/main_menu.hpp"

#include "console/console.hpp"
#include "console/keys.hpp"
#include "gallery/gallery_list.hpp"
#include "intro/intro.hpp"
#include "reading/data_file.hpp"
#include "reading/section.hpp"
#include "screen/images/images.hpp"
#include "screen/palette.hpp"
#include "shell/data_file_lookup.hpp"
#include "shell/shell_state.hpp"
#include "shell/themes.hpp"

namespace prism {

namespace {

// A cell takes two bytes and a row 160, so this is 4 * 160 + 5 * 2.
constexpr int greetings_screen_offset = 650;  // row 5, column 6
// Worked out the same way: 10 * 160 + 25 * 2.
constexpr int exit_box_offset = 1650;         // row 11, column 26

struct ExitChoice {
    std::string_view label;
    int row, column;
};
constexpr std::array<ExitChoice, 2> exit_choices = {{{" YEAH ", 14, 31}, {" NAH ", 14, 40}}};

void draw_menu_items() {
    const auto& state = shell_state();
    auto areas = list_areas(state.main_selection, 7);
    for (int i = 1; i <= 7; ++i) {
        set_colour(state.normal_fg, 0);
        if (i == state.main_selection) set_colour(state.highlight_fg, state.highlight_bg);
        locate(state.menu_row + i - 1, state.menu_column);
        const auto label = main_menu_labels[static_cast<std::size_t>(i - 1)];
        print(label, i < 7 ? newline : semicolon);
        add_item(areas, state.menu_row + i - 1, state.menu_column, label, i);
    }
    // Offered after the drawing and before the caller waits for a key, so that the areas match the
    // labels and the selection on the screen.
    offer_hot_areas(std::move(areas));
}

void show_help() {
    fade_out();
    set_colour(7, 0);
    clear_screen();
    draw_image(HelpScreen(), 0);
    fade_in();
    wait_any_key();
    show_main_screen();
}

void hidden_greetings_entry() {
    // Any other key leaves the menu as it was, but it is spent: Alt-B followed by Down does not
    // move the bar.
    if (next_key() != key::alt_v) return;  // the key after Alt-B is used up
    draw_greetings_overlay();
    const auto key = next_key();
    auto& state = shell_state();
    // Down and Up close the overlay and move the bar to the first or last item, Enter shows the
    // greetings until a key is pressed, and other keys just close it.
    if (key == key::down) {
        state.main_selection = 1;
    } else if (key == key::up) {
        state.main_selection = 7;
    } else if (key == key::enter) {
        draw_image(GreetingsScreen(), greetings_screen_offset);
        wait_any_key();
    }
    draw_main_screen();
}

// Fades out before clearing, so the change of picture happens in the dark. end_program does not
// come back, which lets exit_box call this without a return after it.
[[noreturn]] void end_with_credits() {
    fade_out();
    set_colour(7, 0);
    clear_screen();
    draw_image(EndCredits(), 0);
    fade_in();
    locate(22, 1);
    end_program();
}

// Returns when the box closes without leaving.
void exit_box() {
    draw_image(ExitBox(), exit_box_offset);
    int choice = 1;
    for (;;) {
        // Left and Right both go to the other choice.
        auto areas = list_areas(choice, 2);
        areas.previous = key::left;
        areas.next = key::right;
        for (int c = 1; c <= 2; ++c) {
            const auto& item = exit_choices[static_cast<std::size_t>(c - 1)];
            set_colour(0, 7);
            if (choice == c) set_colour(15, 0);
            locate(item.row, item.column);
            print(item.label, newline);
            add_item(areas, item.row, item.column, item.label, c);
        }
        offer_hot_areas(std::move(areas));
        const auto key = next_key();
        if (key == key::right || key == key::left) {
            // With two choices one step forward is also one step back: 1 becomes 2, and 2 becomes
            // 3, which wraps to 1.
            if (++choice == 3) choice = 1;
        } else if (key == key::enter) {
            if (choice == 1) end_with_credits();
            break;
        } else if (key == key::escape) {
            break;
        }
    }
    // Reached by NAH and by Esc; the box was painted over the menu, so the backdrop has to be put
    // back.
    restore_menu_backdrop();
}

void dispatch_section() {
    auto& state = shell_state();
    state.section_selection = 0;
    if (state.main_selection == exit_item) {
        // exit_box restores the backdrop itself, hence the return before the restore at the end.
        exit_box();
        return;
    }
    if (state.main_selection == gallery_item)
        run_gallery();
    else
        run_section(state.main_selection);
    restore_menu_backdrop();
}

}  // namespace

void run_main_menu() {
    auto& state = shell_state();
    for (;;) {
        // The items are numbered 1 to 7, so a selection of 0 would leave no label highlighted.
        if (state.main_selection == 0) state.main_selection = 1;
        // One pass per key; the theme change goes back to the loop's start.
        for (;;) {
            draw_menu_items();
            const auto key = next_key();
            if (key == key::alt_b) {
                hidden_greetings_entry();
            } else if (key == key::up) {
                if (--state.main_selection == 0) state.main_selection = 7;
            } else if (key == key::down) {
                if (++state.main_selection == 8) state.main_selection = 1;
            } else if (key == key::enter) {
                dispatch_section();
                // Enter, Esc and F3 leave the inner loop, so the selection is checked for 0 again;
                // the other keys stay in it and only cause a redraw.
                break;
            } else if (key == key::escape) {
                exit_box();
                break;
            } else if (key == key::f1) {
                show_help();
            } else if (key == key::f2) {
                run_intro(IntroPace::ask_for_speed);
                show_main_screen();
            } else if (key == key::f3) {
                choose_theme();
                break;
            }
        }
    }
}

void run_magazine() {
    auto data = take_data_file();
    // release() gives up the descriptor, so data no longer closes it when this function's copy is
    // destroyed.
    adopt_binary(data.descriptor.release(), data.path, data_file_number);
    locate(keep, keep, 0);
    // Assigns into the one static record, so references to shell_state() stay valid. It comes
    // before the intro and the theme choice, whose changes to the state it would otherwise
    // overwrite.
    shell_state() = start_up_shell_state();
    run_intro(IntroPace::fixed);
    choose_theme();
    run_main_menu();
}

}  // namespace prism
