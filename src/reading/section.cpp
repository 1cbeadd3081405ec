// A section's sub-menu: its box over the main screen, the catalogue's labels
// in a list menu, and whatever the chosen entry opens.
#include "reading/section.hpp"

#include "applications/application_form.hpp"
#include "reading/catalogue.hpp"
#include "reading/notes_window.hpp"
#include "reading/text_reader.hpp"
#include "screen/image.hpp"
#include "shell/list_menu.hpp"
#include "shell/menu_items.hpp"
#include "shell/places.hpp"
#include "shell/shell_state.hpp"
#include "shell/themes.hpp"

namespace prism {

namespace {

constexpr int introduction_section = 1;
constexpr int articles_section = 2;  // the one with the hidden entry behind Alt-D

void open_entry(const CatalogueEntry& entry) {
    switch (entry.opens) {
    case EntryKind::text:
        read_text(entry.title, entry.author, entry.offset, entry.length);
        break;
    case EntryKind::coders_notes:
        show_coders_notes();
        break;
    case EntryKind::application_form:
        run_application_form(entry.form_number);
        break;
    }
}

}  // namespace

void run_section(int number) {
    const auto& menu = section_menu(number);
    auto& state = shell_state();
    const auto count = static_cast<std::int16_t>(menu.entries.size());
    for (;;) {
        draw_image(menu.box_image(), menu.box_offset);
        for (int i = 1; i <= count; ++i) MenuItems()[i] = menu_label(menu, menu.entries[static_cast<std::size_t>(i - 1)]);
        reached(number);
        const auto result = list_menu(menu.list_row, menu.list_column, count, state.section_selection);
        state.section_selection = result;
        if (result == 0) {
            reached(0);
            return;
        }
        if (result == list_menu_alt_d) {
            if (number == articles_section)
                read_text(hidden_reader_entry.title, hidden_reader_entry.author, hidden_reader_entry.offset,
                          hidden_reader_entry.length);
            state.section_selection = 1;
            // The Introduction's box stands untouched on the main screen, so
            // there is nothing to bring back; every other section fades back
            // in even when Alt-D opened nothing.
            if (number != introduction_section) show_main_screen();
            continue;
        }
        const auto& entry = menu.entries[static_cast<std::size_t>(result - 1)];
        reached(number, result);
        open_entry(entry);
        // The notes window draws the main screen back itself, without a fade.
        if (entry.opens != EntryKind::coders_notes) show_main_screen();
    }
}

}  // namespace prism
