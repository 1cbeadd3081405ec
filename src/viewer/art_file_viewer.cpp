// The file viewer keeps the whole piece in memory and draws the 25 rows on
// show from it. The reader's shared window (reading/reading_window) is built
// around the frame's 18-row window and its paced paging, so the viewer has
// its own, simpler moves over the whole screen: a page is a screenful at once.
#include "viewer/art_file_viewer.hpp"

#include <algorithm>
#include <string_view>

#include "console/console.hpp"
#include "console/keys.hpp"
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
constexpr int label_width = 8;

constexpr char top_left = '\xC9', top_right = '\xBB', bottom_left = '\xC8', bottom_right = '\xBC';
constexpr char horizontal = '\xCD', vertical = '\xBA';
constexpr char rule = '\xC4';

constexpr std::string_view keys_lines[] = {
    "Up/Down a row, PgUp/PgDn a screen, Home/End the top or the end",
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

enum class Leaving { next_file, all };

class FileViewer {
public:
    FileViewer(const ArtFile& file, int number, int count) : file_(file), number_(number), count_(count) {}

    Leaving run() {
        set_ice_colours(file_.ice_colours);
        locate(keep, keep, 0);
        draw();
        for (;;) {
            offer_hot_areas(scrolling_areas(file_.name));
            const auto key = next_key();
            if (key == key::escape) return Leaving::all;
            if (key == key::enter || key == key::space) return Leaving::next_file;
            if (key == key::f1 || key == key::tab) {
                show_record();
                offer_hot_areas(any_key_areas());
                next_key();
                draw();
            } else {
                move(key);
            }
        }
    }

private:
    int row_count() const { return static_cast<int>(file_.rows.size()); }
    int last_top() const { return std::max(0, row_count() - screen_rows); }

    void put_row(int screen_row) {
        const int row = top_ + screen_row - 1;
        static const art::ScreenRow blank = blank_row();
        const auto& cells = row < row_count() ? file_.rows[static_cast<std::size_t>(row)] : blank;
        copy_row({reinterpret_cast<const char*>(cells.data()), cells.size()}, (screen_row - 1) * row_bytes);
    }

    void draw() {
        for (int screen_row = 1; screen_row <= screen_rows; ++screen_row) put_row(screen_row);
    }

    void move(std::string_view key) {
        int top = top_;
        if (key == key::down) top = top_ + 1;
        else if (key == key::up) top = top_ - 1;
        else if (key == key::page_down) top = top_ + screen_rows;
        else if (key == key::page_up) top = top_ - screen_rows;
        else if (key == key::home) top = 0;
        else if (key == key::end) top = last_top();
        top = std::clamp(top, 0, last_top());
        if (top == top_) return;
        if (top == top_ + 1) {
            // One row on: the screen scrolls and only the new row is drawn.
            scroll_screen_up();
            top_ = top;
            put_row(screen_rows);
        } else {
            top_ = top;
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
        const int inner_rows = (file_.sauce ? static_cast<int>(fields.size() + comments.size()) : 1) + 1 + 1 +
                               static_cast<int>(std::size(keys_lines)) + 1;
        int row = (screen_rows - inner_rows - 2) / 2 + 1;
        border(row++, top_left, top_right, file_.name);
        if (file_.sauce) {
            for (const auto& [label, value] : fields) labelled(row++, label, value);
            for (const auto& comment : comments) box_line(row++, comment);
        } else {
            box_line(row++, "No SAUCE record in this file.");
        }
        std::string about = "File " + std::to_string(number_) + " of " + std::to_string(count_) + ", " +
                            std::to_string(row_count()) + (row_count() == 1 ? " row" : " rows");
        if (file_.ice_colours) about += ", iCE colours";
        box_line(row++, about, label_foreground);
        box_line(row++, std::string(box_inner_width - 2, rule));
        for (const auto line : keys_lines) box_line(row++, line);
        box_line(row++, "");
        border(row, bottom_left, bottom_right);
    }

    const ArtFile& file_;
    int number_, count_;
    int top_ = 0;
};

}  // namespace

ArtFile load_art_file(const std::filesystem::path& path) {
    ArtFile file;
    file.name = path.string();
    const std::string bytes = art::read_art_file(path);
    const art::ArtGrid grid = art::load_art(path);
    file.ice_colours = grid.ice_colours;
    if (grid.is_screen) file.rows.assign(static_cast<std::size_t>(grid.at_row - 1), blank_row());
    for (const auto& row : art::to_screen_rows(grid)) file.rows.push_back(row);
    const std::span<const std::uint8_t> raw(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    if (!grid.is_screen) file.sauce = art::read_sauce(raw);
    return file;
}

void view_art_files(const std::vector<ArtFile>& files) {
    const int count = static_cast<int>(files.size());
    for (int i = 0; i < count; ++i)
        if (FileViewer(files[static_cast<std::size_t>(i)], i + 1, count).run() == Leaving::all) return;
}

}  // namespace prism
