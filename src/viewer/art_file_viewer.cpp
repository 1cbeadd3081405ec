// The file viewer keeps the whole piece in memory and draws the 25 rows on
// show from it. The reader's shared window (reading/reading_window) is built
// around the frame's 18-row window and its paced paging, so the viewer has
// its own, simpler moves over the whole screen: a page is a screenful at once.
#include "viewer/art_file_viewer.hpp"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.hpp"
#include "console/keys.hpp"
#include "console/vga/vga.hpp"
#include "viewer/ansimation_player.hpp"
#include "screen/effects.hpp"

namespace prism {
namespace {

// The record's box: white on blue, in double lines, wide enough for a full
// 64-character comment line and a space either side.
constexpr int box_foreground = 15;
constexpr int box_background = 1;
constexpr int label_foreground = 11;
constexpr int box_inner_width = 66;
constexpr int box_column = (screen_columns - box_inner_width - 2) / 2 + 1;
constexpr int most_comment_lines = 8;
constexpr std::size_t most_fact_lines = 5;
constexpr int label_width = 8;

constexpr char top_left = '\xC9', top_right = '\xBB', bottom_left = '\xC8', bottom_right = '\xBC';
constexpr char horizontal = '\xCD', vertical = '\xBA';
constexpr char rule = '\xC4';

constexpr std::string_view keys_lines[] = {
    "Up/Down a row, PgUp/PgDn a screen, Home/End the top or the end",
    "Left/Right a column, with Ctrl or Shift a screen",
    "Enter or Space: the next file   Esc: leave   F1 or Tab: this box",
};

art::ScreenRow blank_row() {
    art::ScreenRow row{};
    for (std::size_t i = 0; i < row.size(); i += cell_bytes) row[i] = ' ';
    return row;
}

// "19950314" reads as 1995-03-14; anything else as it stands.
std::string shown_date(const std::string& date) {
    if (date.size() != 8 || !std::all_of(date.begin(), date.end(), [](char c) { return c >= '0' && c <= '9'; })) return date;
    return date.substr(0, 4) + '-' + date.substr(4, 2) + '-' + date.substr(6, 2);
}

std::string fitted(std::string_view text, std::size_t width) {
    std::string out(text.substr(0, width));
    out.resize(width, ' ');
    return out;
}

// The text in lines of at most `width` columns, broken at spaces (a word
// longer than a line is broken where it must be); the lines after the
// first are indented by two.
std::vector<std::string> wrapped(std::string_view text, std::size_t width) {
    std::vector<std::string> lines;
    std::string_view indent;
    while (indent.size() + text.size() > width) {
        const std::size_t room = width - indent.size();
        std::size_t cut = text.substr(0, room + 1).rfind(' ');
        if (cut == std::string_view::npos || cut == 0) cut = room;
        lines.push_back(std::string(indent) + std::string(text.substr(0, cut)));
        text.remove_prefix(cut);
        while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
        indent = "  ";
    }
    if (!text.empty() || lines.empty()) lines.push_back(std::string(indent) + std::string(text));
    return lines;
}

enum class Leaving { next_file, all };

// A stream bigger than this shows its first screens, read from its first
// bytes, before the rest is read.
constexpr std::size_t preview_bytes = std::size_t{4} << 20;
constexpr std::size_t preview_start_bytes = std::size_t{256} << 10;

constexpr std::uint8_t sauce_character = 1, sauce_ansimation = 2;
// A SAUCE comment may name any speed; the player keeps to the modems' range.
constexpr int smallest_play_baud = 300, largest_play_baud = 115200;

// What F1 says of the cell the art asked for.
std::string font_asked(const art::TextArt& art) {
    std::string text;
    if (!art.font_name.empty()) text = art.font_name;
    if (art.letter_spacing == art::LetterSpacing::nine_pixels) text += text.empty() ? "9-pixel letters" : ", 9 pixels wide";
    if (art.letter_spacing == art::LetterSpacing::eight_pixels) text += text.empty() ? "8-pixel letters" : ", 8 pixels wide";
    if (art.aspect_ratio == art::AspectRatio::legacy) text += text.empty() ? "the card's tall pixels" : ", tall pixels";
    if (art.aspect_ratio == art::AspectRatio::square) text += text.empty() ? "square pixels" : ", square pixels";
    if (art.font) text += (text.empty() ? "" : ", ") + std::string("its own 8x") + std::to_string(art.font->height) + " font";
    return text;
}

class FileViewer {
public:
    FileViewer(ArtFile& file, int number, int count) : file_(file), art_(file.art), number_(number), count_(count) {}

    Leaving run() {
        set_ice_colours(art_.ice_colours);
        set_palette();
        locate(keep, keep, 0);
        draw();
        if (file_.play_baud > 0) {
            const PlayEnd end = play();
            if (end == PlayEnd::left) {
                put_back_the_card();
                return Leaving::all;
            }
        }
        if (!file_.unread.empty()) {
            // The first screen is up; now the rest of the file.
            present();
            finish_reading(file_);
            set_ice_colours(art_.ice_colours);
            draw();
        }
        for (;;) {
            offer_hot_areas(scrolling_areas(file_.name));
            const auto key = next_key();
            if (key == key::escape || key == key::enter || key == key::space) {
                put_back_the_card();
                return key == key::escape ? Leaving::all : Leaving::next_file;
            }
            if (key == key::f1 || key == key::tab) {
                // The box has the text colours and the card's own letters: a
                // file's font may have no frame lines or letters where ours are.
                model().exact_colours.clear();
                model().font = nullptr;
                show_record();
                offer_hot_areas(any_key_areas());
                next_key();
                model().font = art_.font;
                draw();
            } else {
                move(key);
            }
        }
    }

private:
    // Plays the file at its speed on a screen of 25 rows; its last screen
    // becomes the piece shown still.
    PlayEnd play() {
        art::StreamSetup setup;
        setup.width = art_.width;
        setup.pcboard = art_.format == art::ArtFormat::pcboard;
        setup.ice_colours = file_.sauce && file_.sauce->ice_colours();
        setup.screen_rows = screen_rows;
        const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(file_.animation.data()), file_.animation.size());
        Played played = play_ansimation(bytes, setup, file_.play_baud);
        played.screen.format = art_.format;
        played.screen.notes = art_.notes;
        played.screen.notes.push_back("played as an ANSImation at " + std::to_string(file_.play_baud) + " bps");
        file_.art = std::move(played.screen);
        std::string().swap(file_.animation);
        file_.play_baud = 0;
        top_ = left_ = 0;
        draw();
        return played.end;
    }

    int row_count() const { return art_.height(); }
    int last_top() const { return std::max(0, row_count() - screen_rows); }
    int last_left() const { return std::max(0, art_.width - columns_); }

    // The card as the file leaves it for the next: its own colours and font.
    static void put_back_the_card() {
        model().dac = standard_dac();
        model().font = nullptr;
        model().exact_colours.clear();
        model().columns = screen_columns;
        model().wider_cells.clear();
        model().nine_pixel_cells = model().tall_pixels = false;
    }

    // A file's own colours go into the DAC entries its text colours use, and
    // its own font into the card.
    void set_palette() {
        model().dac = standard_dac();
        model().font = art_.font;
        const bool shapes = platform().card_cell_shapes();
        model().nine_pixel_cells = shapes && art_.letter_spacing == art::LetterSpacing::nine_pixels;
        model().tall_pixels = shapes && art_.aspect_ratio == art::AspectRatio::legacy;
        if (!art_.palette) return;
        for (std::size_t colour = 0; colour < art_.palette->size(); ++colour)
            model().dac[static_cast<std::size_t>(dac_entry_of_colour[colour])] = (*art_.palette)[colour];
    }

    void put_row(int screen_row) {
        const int row = top_ + screen_row - 1;
        art::ScreenRow cells = blank_row();
        if (row < row_count())
            for (int c = 0; c < screen_columns && left_ + c < art_.width; ++c) {
                cells[static_cast<std::size_t>(2 * c)] = art_.character(row, left_ + c);
                cells[static_cast<std::size_t>(2 * c + 1)] = art_.attribute(row, left_ + c);
            }
        copy_row({reinterpret_cast<const char*>(cells.data()), cells.size()}, (screen_row - 1) * row_bytes);
        // The columns right of the 80, where the screen is wider.
        const int wider = columns_ - screen_columns;
        auto* out = model().wider_cells.data() + static_cast<std::ptrdiff_t>(cell_bytes * wider * (screen_row - 1));
        for (int c = screen_columns; c < columns_; ++c, out += cell_bytes) {
            const bool inside = row < row_count() && left_ + c < art_.width;
            out[0] = inside ? art_.character(row, left_ + c) : ' ';
            out[1] = inside ? art_.attribute(row, left_ + c) : 0;
        }
    }

    // The screen as wide as the backend shows this art (80 columns, or up
    // to the art's width where there is room), with every row drawn.
    void draw() {
        columns_ = std::max(screen_columns, platform().viewer_columns(art_.width));
        left_ = std::clamp(left_, 0, last_left());
        model().columns = columns_;
        model().wider_cells.assign(static_cast<std::size_t>(cell_bytes * screen_rows * (columns_ - screen_columns)), 0);
        for (int screen_row = 1; screen_row <= screen_rows; ++screen_row) put_row(screen_row);
        paint_exact_colours();
    }

    // The exact colours of the cells on show, for the backends that can show them.
    void paint_exact_colours() {
        auto& exact = model().exact_colours;
        if (art_.true_colour_of_cell.empty()) {
            exact.clear();
            return;
        }
        exact.assign(static_cast<std::size_t>(2 * screen_rows * columns_), 0);
        auto packed = [](art::Rgb c) { return exact_colour_marker | std::uint32_t{c.red} << 16 | std::uint32_t{c.green} << 8 | c.blue; };
        for (int r = 0; r < screen_rows && top_ + r < row_count(); ++r)
            for (int c = 0; c < columns_ && left_ + c < art_.width; ++c)
                if (const auto colours = art_.true_colours_of(top_ + r, left_ + c)) {
                    const auto cell = static_cast<std::size_t>(r * columns_ + c);
                    exact[2 * cell] = packed(colours->foreground);
                    exact[2 * cell + 1] = packed(colours->background);
                }
    }

    void move(std::string_view key) {
        int top = top_, left = left_;
        if (key == key::down) top = top_ + 1;
        else if (key == key::up) top = top_ - 1;
        else if (key == key::page_down) top = top_ + screen_rows;
        else if (key == key::page_up) top = top_ - screen_rows;
        else if (key == key::home) top = 0;
        else if (key == key::end) top = last_top();
        else if (key == key::left) left = left_ - 1;
        else if (key == key::right) left = left_ + 1;
        // Keys come upper-cased in both bytes, and Ctrl's scan codes are
        // letters ('s', 't'), so they are compared upper-cased too.
        else if (key == upper_case(key::ctrl_left)) left = left_ - columns_;
        else if (key == upper_case(key::ctrl_right)) left = left_ + columns_;
        top = std::clamp(top, 0, last_top());
        left = std::clamp(left, 0, last_left());
        if (top == top_ && left == left_) return;
        if (top == top_ + 1 && left == left_) {
            // One row on: the screen scrolls and only the new row is drawn.
            scroll_screen_up();
            auto& wider = model().wider_cells;
            const auto row_size = static_cast<std::ptrdiff_t>(cell_bytes * (columns_ - screen_columns));
            if (row_size > 0) std::copy(wider.begin() + row_size, wider.end(), wider.begin());
            top_ = top;
            put_row(screen_rows);
            paint_exact_colours();
        } else {
            top_ = top;
            left_ = left;
            draw();
        }
    }

    void box_line(int row, std::string_view text, int foreground = box_foreground) {
        set_colour(box_foreground, box_background);
        locate(row, box_column);
        print(std::string(1, vertical) + " ");
        set_colour(foreground);
        print(fitted(text, box_inner_width - 2));
        set_colour(box_foreground);
        print(std::string(" ") + vertical);
    }

    void labelled(int row, std::string_view label, const std::string& value) {
        box_line(row, "");
        locate(row, box_column + 2);
        set_colour(label_foreground);
        print(fitted(label, label_width));
        set_colour(box_foreground);
        print(fitted(value, box_inner_width - 2 - label_width));
    }

    void border(int row, char left, char right, std::string_view title = {}) {
        std::string line(1, left);
        std::string middle(box_inner_width, horizontal);
        if (!title.empty()) {
            const std::string framed = " " + fitted(title, std::min<std::size_t>(title.size(), box_inner_width - 4)) + " ";
            middle.replace((middle.size() - framed.size()) / 2, framed.size(), framed);
        }
        line += middle;
        line += right;
        set_colour(box_foreground, box_background);
        locate(row, box_column);
        print(line);
    }

    // The file's SAUCE record and the keys, over the art until a key.
    void show_record() {
        std::vector<std::pair<std::string_view, std::string>> fields;
        std::vector<std::string> comments;
        if (file_.sauce) {
            fields = {{"Title", file_.sauce->title},
                      {"Author", file_.sauce->author},
                      {"Group", file_.sauce->group},
                      {"Date", shown_date(file_.sauce->date)}};
            comments = file_.sauce->comments;
            if (static_cast<int>(comments.size()) > most_comment_lines) comments.resize(most_comment_lines);
        }
        const int inner_rows = (file_.sauce ? static_cast<int>(fields.size() + comments.size()) : 1) +
                               static_cast<int>(facts().size()) + 1 +
                               static_cast<int>(std::size(keys_lines)) + 1;
        int row = (screen_rows - inner_rows - 2) / 2 + 1;
        const int first_row = row;
        border(row++, top_left, top_right, file_.name);
        if (file_.sauce) {
            for (const auto& [label, value] : fields) labelled(row++, label, value);
            for (const auto& comment : comments) box_line(row++, comment);
        } else {
            box_line(row++, "No SAUCE record in this file.");
        }
        for (const auto& line : facts()) box_line(row++, line, label_foreground);
        box_line(row++, std::string(box_inner_width - 2, rule));
        for (const auto line : keys_lines) box_line(row++, line);
        box_line(row++, "");
        border(row, bottom_left, bottom_right);
        centre_on_wide_screen(first_row, row);
    }

    // The box is drawn in the 80 columns; on a wider screen it moves to the
    // middle, the art drawn again where it was.
    void centre_on_wide_screen(int first_row, int last_row) {
        const int shift = (columns_ - screen_columns) / 2;
        if (shift == 0) return;
        const int first_column = box_column - 1, width = box_inner_width + 2;
        for (int screen_row = first_row; screen_row <= last_row; ++screen_row) {
            const auto box = cell_offset(screen_row - 1, first_column);
            const std::vector<std::uint8_t> cells(screen_buffer().begin() + static_cast<std::ptrdiff_t>(box),
                                                  screen_buffer().begin() + static_cast<std::ptrdiff_t>(box + cell_bytes * width));
            put_row(screen_row);
            for (int c = 0; c < width; ++c) {
                auto* cell = cell_at(model(), screen_row - 1, first_column + shift + c);
                cell[0] = cells[static_cast<std::size_t>(cell_bytes * c)];
                cell[1] = cells[static_cast<std::size_t>(cell_bytes * c + 1)];
            }
        }
    }

    // The lines about the file itself: which file, its format and size, what
    // was odd about it, the font it asked for.
    std::vector<std::string> facts() const {
        std::string about = "File " + std::to_string(number_) + " of " + std::to_string(count_) + ": " +
                            std::string(art::format_name(art_.format)) + ", " + std::to_string(art_.width) + " x " +
                            std::to_string(row_count()) + (row_count() == 1 ? " row" : " rows");
        if (art_.ice_colours) about += ", iCE colours";
        std::vector<std::string> lines{about};
        if (art_.width > columns_) lines.push_back("Wider than the screen: Left/Right pan, Ctrl or Shift a screen");
        if (const std::string font = font_asked(art_); !font.empty()) lines.push_back("Asks for " + font);
        for (const auto& note : art_.notes) {
            std::string line = note;
            line[0] = static_cast<char>(line[0] >= 'a' && line[0] <= 'z' ? line[0] - 32 : line[0]);
            lines.push_back(line);
            if (lines.size() >= most_fact_lines) break;
        }
        // A long note goes on over the next lines rather than past the frame.
        std::vector<std::string> fitting;
        for (const auto& line : lines)
            for (auto& part : wrapped(line, box_inner_width - 2)) fitting.push_back(std::move(part));
        if (fitting.size() > most_fact_lines) fitting.resize(most_fact_lines);
        return fitting;
    }

    ArtFile& file_;
    const art::TextArt& art_;
    int number_, count_;
    int top_ = 0, left_ = 0;
    int columns_ = screen_columns;  // the screen's width
};

}  // namespace

namespace {

// Our own screen text: a grid with its place on the screen, its cells
// taken over into the compact piece.
art::TextArt piece_of_screen_text(const art::ArtGrid& grid) {
    art::TextArt piece;
    piece.ice_colours = grid.ice_colours;
    const int top = grid.is_screen ? grid.at_row - 1 : 0;
    const int left = grid.is_screen ? grid.at_column - 1 : 0;
    piece.width = std::max(screen_columns, left + grid.width);
    piece.cells.reserve(2 * static_cast<std::size_t>(piece.width) * static_cast<std::size_t>(top + grid.height()));
    for (int r = 0; r < top + grid.height(); ++r)
        for (int c = 0; c < piece.width; ++c) {
            const int gr = r - top, gc = c - left;
            const bool inside = gr >= 0 && gc >= 0 && gc < grid.width && grid.cell(gr, gc).written;
            piece.cells.push_back(inside ? grid.cell(gr, gc).character : ' ');
            piece.cells.push_back(inside ? grid.cell(gr, gc).attribute : 0);
        }
    return piece;
}

std::string lower_extension(const std::filesystem::path& path) {
    std::string extension = path.extension().string();
    for (char& c : extension)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return extension;
}

}  // namespace

void finish_reading(ArtFile& file) {
    if (file.unread.empty()) return;
    const std::span<const std::uint8_t> raw(reinterpret_cast<const std::uint8_t*>(file.unread.data()), file.unread.size());
    art::TextArt whole = art::read_text_art(raw, art::ReadOptions{0, file.name});
    file.art = art::TextArt{};  // the first screens go before the whole is taken
    file.art = std::move(whole);
    std::string().swap(file.unread);
}

ArtFile load_art_file(const std::filesystem::path& path, const ArtFileOptions& options) {
    ArtFile file;
    file.name = path.string();
    std::string bytes = art::read_art_file(path);
    if (lower_extension(path) == ".scr") {
        art::ArtGrid grid = art::parse_scr(bytes, path);
        std::string().swap(bytes);  // the file is no longer needed: only its cells
        file.art = piece_of_screen_text(grid);
        return file;
    }
    const std::span<const std::uint8_t> raw(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    file.sauce = art::read_sauce(raw);
    const art::ReadOptions read_options{options.columns, file.name};
    const art::ArtFormat format = art::detect_format(raw, file.name);
    const bool stream = format == art::ArtFormat::ansi || format == art::ArtFormat::pcboard || format == art::ArtFormat::tundra;
    const bool marked_animation = file.sauce && file.sauce->data_type == sauce_character && file.sauce->file_type == sauce_ansimation;
    if ((format == art::ArtFormat::ansi || format == art::ArtFormat::pcboard) && (options.baud > 0 || marked_animation)) {
        int baud = options.baud;
        if (baud == 0) baud = baud_named_in(file.sauce->comments);
        if (baud == 0) baud = default_ansimation_baud;
        file.play_baud = std::clamp(baud, smallest_play_baud, largest_play_baud);
        file.art = art::read_text_art(raw, read_options);
        const std::size_t content = file.sauce ? file.sauce->content_size : raw.size();
        file.animation = bytes.substr(0, content);
        return file;
    }
    if (stream && raw.size() > preview_bytes) {
        // The first screens from the start of the art, with the file's own
        // SAUCE record so that they have its width and flags.
        const auto facts = art::sauce_facts(raw);
        const std::size_t content = facts ? facts->content_size : raw.size();
        std::string preview = bytes.substr(0, std::min(content, preview_start_bytes));
        if (facts) preview += '\x1a' + bytes.substr(content);
        file.art = art::read_text_art(
            {reinterpret_cast<const std::uint8_t*>(preview.data()), preview.size()}, read_options);
        file.unread = std::move(bytes);
        return file;
    }
    file.art = art::read_text_art(raw, read_options);
    return file;  // the file's bytes go here; the cells stay
}

void view_art_files(std::vector<ArtFile>& files) {
    const int count = static_cast<int>(files.size());
    for (int i = 0; i < count; ++i)
        if (FileViewer(files[static_cast<std::size_t>(i)], i + 1, count).run() == Leaving::all) return;
}

}  // namespace prism
