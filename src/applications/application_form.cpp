// The four staff application forms: the form's screen, its questions, the
// file of answers and the thank-you panel.
#include "applications/application_form.hpp"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <span>
#include <string>

#include "applications/application_file.hpp"
#include "applications/field_editor.hpp"
#include "console/console.hpp"
#include "screen/effects.hpp"
#include "screen/image.hpp"
#include "screen/images/images.hpp"
#include "screen/palette.hpp"

namespace prism {

namespace {

constexpr int application_file_number = 2;

// One question: where its field sits on the form, how long an answer it
// takes, and the label its answer gets in the file.
struct Question {
    int row, column, length;
    std::string_view label;
    bool blank_line_after = true;
};

constexpr Question handle_question{10, 23, 23, "Handle:             "};

constexpr Question common_questions[] = {
    {11, 25, 21, "Previous Handle(s): "},
    {12, 29, 17, "Affiliations:       "},
    {13, 26, 20, "Past affiliations:  "},
    {15, 23, 23, "Real Name:          "},
    {16, 26, 20, "Voice Phone Number: "},
    {17, 17, 29, "Location:           "},
};

constexpr Question runs_a_bbs_question{19, 29, 1, "Runs a BBS:         "};
constexpr std::string_view yes = "Y";

// The board's name, number and affiliations sit together in the file.
constexpr Question bbs_questions[] = {
    {20, 21, 55, "BBS Name:           ", false},
    {21, 23, 53, "BBS Number:         ", false},
    {22, 29, 47, "BBS Affiliations:   "},
};

constexpr Question artist_questions[] = {
    {12, 58, 1, "Can do at least 1 pic/month:  "},
    {15, 74, 1, "Can courier art direct to RW: "},
};
constexpr Question courier_questions[] = {
    {11, 72, 1, "Pays for long distance calls: "},
    {15, 67, 3, "Number of Prism calls / week: "},
};
constexpr Question distro_questions[] = {
    {14, 69, 1, "Will pay 25$ for couriering:   "},
    {18, 69, 1, "Will ensure Prism reaches BBS: "},
};
constexpr Question writer_questions[] = {
    {12, 65, 2, "Number of articles / release:  "},
    {16, 65, 2, "Number of LiT files / release: "},
    {19, 74, 1, "Can courier art direct to RW: "},
};

struct Form {
    ScreenImage (*image)();
    std::string_view suffix;  // after the handle's first letter; the space takes its second
    std::string_view title;
    bool asks_runs_a_bbs;  // a distro site is a board, so it is never asked
    std::span<const Question> own_questions;
};

constexpr Form forms[] = {
    {ArtistForm, " -arti.app", "Artist Application...", true, artist_questions},
    {CourierForm, " -cour.app", "Courier Application...", true, courier_questions},
    {DistroForm, " -dist.app", "Distro Site Application...", false, distro_questions},
    {WriterForm, " -writ.app", "Writer Application...", true, writer_questions},
};

// The thank-you panel: each line is revealed dark first, then in its colour.
constexpr long panel_reveal_delay = 125;
// " .∙∙────   Thank you for applying to Prism!   ───∙∙. "
constexpr std::string_view panel_thanks = " .\xF9\xF9\xC4\xC4\xC4\xC4   Thank you for applying to Prism!   \xC4\xC4\xC4\xF9\xF9. ";
constexpr std::size_t panel_rule_length = 55;
constexpr std::string_view panel_upload = "   Upload your application along with some work to a    ";
constexpr std::string_view panel_called = "   Prism distro site.  Your application is called:      ";
constexpr std::size_t panel_name_indent = 21;
constexpr std::size_t panel_name_trail = 23;
constexpr std::size_t usual_name_length = 11;

struct PanelLine {
    int row, centre_column;
    std::string text;
    int colour1, colour2;
};

void show_thank_you_panel(const std::string& shown_name) {
    const std::string rule(panel_rule_length, '\xC4');
    // A numbered name is longer than the usual 11 characters: the line keeps its width.
    const std::size_t name_trail = panel_name_trail - std::min(panel_name_trail, shown_name.size() - std::min(shown_name.size(), usual_name_length));
    const PanelLine panel[] = {
        {3, 53, std::string(panel_thanks), 0, 8},
        {3, 52, std::string(panel_thanks), 7, 15},
        {4, 53, rule, 0, 8},
        {4, 53, rule, 2, 10},
        {5, 52, std::string(panel_upload), 0, 8},
        {5, 52, std::string(panel_upload), 3, 11},
        {6, 52, std::string(panel_called), 0, 8},
        {6, 52, std::string(panel_called), 3, 11},
        {7, 52, std::string(panel_name_indent, ' ') + lower_case(shown_name) + std::string(name_trail, ' '), 0, 15},
    };
    for (const auto& line : panel)
        reveal_text(line.row, line.centre_column, line.text, line.colour1, line.colour2, panel_reveal_delay);
}

std::string ask(const Question& question) {
    locate(question.row, question.column);
    const auto answer = edit_field(question.length);
    print_to(application_file_number, std::string(question.label) + answer, newline);
    if (question.blank_line_after) print_to(application_file_number, "", newline);
    return answer;
}

}  // namespace

void run_application_form(int form_number) {
    if (form_number < 1 || form_number > static_cast<int>(std::size(forms))) return;
    const Form& form = forms[form_number - 1];

    collapse_screen();
    set_palette_level(0);
    clear_screen();
    draw_image(form.image(), 0);
    fade_in();

    locate(handle_question.row, handle_question.column);
    const auto handle = trim_spaces(edit_field(handle_question.length));
    if (handle.empty()) return;  // no handle, no application

    const auto name = application_file_name(handle, form.suffix);
    // The answers go to a side file as they are given; the application
    // takes its name only when the form is complete. A link or anything
    // else in the way ends the program with the standard failure text.
    open_output(application_file_path(name.on_disk), application_file_number,
                forms_place().never_replace ? Replacing::never : Replacing::earlier_file);
    write_application_header(application_file_number, form.title);
    print_to(application_file_number, std::string(handle_question.label) + handle, newline);
    print_to(application_file_number, "", newline);

    for (const auto& question : common_questions) ask(question);
    const bool asks_board = !form.asks_runs_a_bbs || upper_case(ask(runs_a_bbs_question)) == yes;
    if (asks_board)
        for (const auto& question : bbs_questions) ask(question);
    for (const auto& question : form.own_questions) ask(question);

    write_application_footer(application_file_number);
    const auto written = std::filesystem::path(close_file(application_file_number)).filename().string();

    show_thank_you_panel(shown_file_name(written));
    wait_any_key();
}

std::vector<std::string> unfinished_application_notes() {
    namespace fs = std::filesystem;
    std::vector<std::string> notes;
    if (forms_place().never_replace) return notes;
    const fs::path folder = forms_place().folder.empty() ? fs::path(".") : forms_place().folder;
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        const std::string side = entry->path().filename().string();
        for (const auto& form : forms) {
            const std::string ending = std::string(form.suffix.substr(1)) + std::string(output_side_suffix);
            if (side.size() <= ending.size() || !side.ends_with(ending)) continue;
            const std::string name = side.substr(0, side.size() - output_side_suffix.size());
            std::error_code ignored;
            const bool earlier = fs::exists(fs::symlink_status(fs::path(application_file_path(name)), ignored));
            notes.push_back("an application form was left unfinished: its answers are in " + application_file_path(side) +
                            (earlier ? ", and " + application_file_path(name) + " is as it was before" : ""));
        }
    }
    std::sort(notes.begin(), notes.end());
    return notes;
}

}  // namespace prism
