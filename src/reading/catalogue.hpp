// The table of contents: the five sections with sub-menus, every
// entry's label, and for every text its title, author and place in prism.dat.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "screen/image.hpp"

namespace prism {

enum class EntryKind { text, coders_notes, application_form };

struct CatalogueEntry {
    // The menu label: shown exactly when it already has the section's label
    // width, otherwise centred in it (the "Title - Author" labels).
    std::string_view label;
    EntryKind opens = EntryKind::text;
    std::string_view title;
    std::string_view author;
    std::int32_t offset = 0;  // from 0, in prism.dat
    std::int32_t length = 0;  // bytes
    std::string_view source;  // the content file the issue builder takes it from
    std::int16_t form_number = 0;
};

struct SectionMenu {
    std::int16_t section;  // the main menu item that opens it
    ScreenImage (*box_image)();
    int box_offset;
    std::int16_t list_row;
    std::int16_t list_column;
    int label_width;
    std::span<const CatalogueEntry> entries;
};

// The hidden Articles entry, reached with Alt-D.
extern const CatalogueEntry hidden_reader_entry;

// The section opened by main menu item `number` (1, 2, 3, 5 or 6).
const SectionMenu& section_menu(int number);
std::span<const SectionMenu> all_sections();

// ⌊(width − length) ÷ 2⌋ spaces in front, the rest behind.
std::string centred_label(std::string_view text, int width);
std::string menu_label(const SectionMenu& menu, const CatalogueEntry& entry);

// Every text block of the issue (the 26 texts, the hidden one last), for the
// issue builder and the checks.
std::vector<const CatalogueEntry*> all_texts();

}  // namespace prism
