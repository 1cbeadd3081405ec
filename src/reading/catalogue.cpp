/*
 * Fixed tables give each entry its menu label, what it opens and, for a text, where its bytes lie;
 * the functions below look sections up, pad labels and collect the texts. run_section fetches a
 * SectionMenu by main menu number, fills the list menu through menu_label, and uses the chosen
 * position minus one as an index into entries. The order within a table is therefore the order on
 * screen. The tables are constant and live as long as the program, so the spans, references and
 * pointers handed out stay valid and belong to no caller.
 */
#include "reading/catalogue.hpp"

#include <array>
#include <stdexcept>

#include "screen/images/images.hpp"

namespace prism {

namespace {

using Kind = EntryKind;

// These labels are already 22 wide, the section's label_width, so centred_label returns them with
// their own padding. The notes entry needs no place here because show_coders_notes takes its
// offset from notes_layout.hpp.
constexpr std::array introduction_entries = {
    CatalogueEntry{"   Welcome to Prism   ", Kind::text, "Welcome to Prism!", "Ravenwood", 153265, 7360, "intro-1", 0},
    CatalogueEntry{"  Member & Site List  ", Kind::text, "Member & Site List", "Ravenwood", 115265, 3040, "intro-2", 0},
    CatalogueEntry{" Greetings & Beatings ", Kind::text, "Greetings and Beatings", "Ravenwood & Grey Falcon", 97025,
                   9680, "intro-3", 0},
    CatalogueEntry{"     Coder's Notes    ", Kind::coders_notes, {}, {}, 0, 0, {}, 0},
};

// Lengths are in bytes of 80-character lines and need not be whole lines: 3320 is 41.5 lines,
// which is why the reader keeps its extent as a double.
constexpr std::array articles_entries = {
    CatalogueEntry{"The Half Block - Cobalt", Kind::text, "The Half Block", "Cobalt", 130145, 5360, "articles-1", 0},
    CatalogueEntry{"Sixteen Colours - Lady Ink", Kind::text, "Sixteen Colours", "Lady Ink", 106705, 4880, "articles-2", 0},
    CatalogueEntry{"Pack Etiquette - Nightjar", Kind::text, "Pack Etiquette", "Nightjar", 150225, 3040, "articles-3", 0},
    CatalogueEntry{"Talking to Vex - Mirage", Kind::text, "Talking to Vex", "Mirage", 135505, 5440, "articles-4", 0},
    CatalogueEntry{"Shading 101 - Static", Kind::text, "Shading 101", "Static", 52425, 3320, "articles-5", 0},
    CatalogueEntry{"Group Roots - Ravenwood", Kind::text, "Group Roots", "Ravenwood", 91745, 5280, "articles-6", 0},
    CatalogueEntry{"On Ripping - Amber", Kind::text, "On Ripping", "Amber", 111585, 3680, "articles-7", 0},
    CatalogueEntry{"Making an Issue - Grey Falcon", Kind::text, "Making an Issue", "Grey Falcon", 140945, 9280,
                   "articles-8", 0},
    CatalogueEntry{"A Year in ANSI - Mirage", Kind::text, "A Year in ANSI", "Mirage", 55745, 19840, "articles-9", 0},
};

constexpr std::array literature_entries = {
    CatalogueEntry{"Carrier Lost - Nightjar", Kind::text, "Carrier Lost", "Nightjar", 160625, 2640, "literature-1", 0},
    CatalogueEntry{"Blue Screen - Amber", Kind::text, "Blue Screen", "Amber", 169745, 2240, "literature-2", 0},
    CatalogueEntry{"Low Baud - Vex", Kind::text, "Low Baud", "Vex", 183985, 2000, "literature-3", 0},
    CatalogueEntry{"Sysop at 3am - Lady Ink", Kind::text, "Sysop at 3am", "Lady Ink", 163265, 3040, "literature-4", 0},
    CatalogueEntry{"The Last Call - Static", Kind::text, "The Last Call", "Static", 166305, 3440, "literature-5", 0},
    CatalogueEntry{"Cursor - Cobalt", Kind::text, "Cursor", "Cobalt", 188305, 2000, "literature-6", 0},
    CatalogueEntry{"The Courier - Ravenwood", Kind::text, "The Courier", "Ravenwood", 171985, 12000, "literature-7", 0},
    CatalogueEntry{"Palette - Mirage", Kind::text, "Palette", "Mirage", 190305, 2240, "literature-8", 0},
    CatalogueEntry{"Eighty Columns - Nightjar", Kind::text, "Eighty Columns", "Nightjar", 192545, 2000,
                   "literature-9", 0},
    CatalogueEntry{"Dial Tone - Amber", Kind::text, "Dial Tone", "Amber", 185985, 2320, "literature-10", 0},
};

constexpr std::array review_entries = {
    CatalogueEntry{"Kinetic #4 - 01/95", Kind::text, "Kinetic #4 Review - 01/95", "Review Staff", 194545, 14400,
                   "review-1", 0},
    CatalogueEntry{"Nova #12 - 12/94", Kind::text, "Nova #12 Review - 12/94", "Review Staff", 208945, 24480,
                   "review-2", 0},
    CatalogueEntry{"Fuse #7 - 01/95", Kind::text, "Fuse #7 Review - 01/95", "Review Staff", 233425, 43040,
                   "review-3", 0},
};

// The last field is passed to run_application_form. Courier has 8 spaces in front and 7 behind,
// while centring would give 7 and 8, so trimming the label would move it a column.
constexpr std::array application_entries = {
    CatalogueEntry{"        Artist        ", Kind::application_form, {}, {}, 0, 0, {}, 1},
    CatalogueEntry{"        Courier       ", Kind::application_form, {}, {}, 0, 0, {}, 2},
    CatalogueEntry{"      Distro Site     ", Kind::application_form, {}, {}, 0, 0, {}, 3},
    CatalogueEntry{"        Writer        ", Kind::application_form, {}, {}, 0, 0, {}, 4},
};

// Item 4 has no row, so a section number is not an index: 5 stands at index 3. Box offsets count
// two bytes a cell and 160 a row, so 1334 is row 9, column 28, and the list starts two rows lower
// and one column to the right.
const std::array<SectionMenu, 5> sections = {{
    {1, IntroductionMenu, 1334, 11, 29, 22, introduction_entries},
    {2, ArticlesMenu, 1006, 9, 25, 30, articles_entries},
    {3, LiteratureMenu, 846, 8, 25, 31, literature_entries},
    {5, ReviewsMenu, 1334, 11, 29, 22, review_entries},
    {6, ApplicationsMenu, 1334, 11, 29, 22, application_entries},
}};

}  // namespace

// The extern declaration in the header gives this const external linkage. It has no label and
// stands in no section, so run_section opens it only on Alt-D in Articles.
const CatalogueEntry hidden_reader_entry{{}, Kind::text, "SCANVIEW", "SCANVIEW", 75585, 16160, "articles-hidden"};

// Searches by the section field; a number without a row, such as 4, throws instead of returning a
// neighbouring section.
const SectionMenu& section_menu(int number) {
    for (const auto& menu : sections)
        if (menu.section == number) return menu;
    throw std::out_of_range("no section for main menu item " + std::to_string(number));
}

std::span<const SectionMenu> all_sections() { return sections; }

std::string centred_label(std::string_view text, int width) {
    // The size becomes an int first, so a text longer than the width gives a negative room, not a
    // huge unsigned one.
    const int room = width - static_cast<int>(text.size());
    // A label that fills or exceeds the width comes back whole; nothing is cut.
    if (room <= 0) return std::string(text);
    const int front = room / 2;
    // An odd space goes behind: the 23 characters of "The Half Block - Cobalt" in 30 leave 7, so 3
    // in front and 4 behind.
    return std::string(static_cast<std::size_t>(front), ' ') + std::string(text) +
           std::string(static_cast<std::size_t>(room - front), ' ');
}

std::string menu_label(const SectionMenu& menu, const CatalogueEntry& entry) {
    return centred_label(entry.label, menu.label_width);
}

// Both loops go by reference because the addresses are kept; a copied entry would leave a dangling
// pointer.
std::vector<const CatalogueEntry*> all_texts() {
    std::vector<const CatalogueEntry*> texts;
    for (const auto& menu : sections)
        for (const auto& entry : menu.entries)
            if (entry.opens == EntryKind::text) texts.push_back(&entry);
    texts.push_back(&hidden_reader_entry);
    return texts;
}

}  // namespace prism
