// The application forms: the file each writes (byte for byte against the
// fixtures), its name, the questions asked, the thank-you panel, and what
// happens when no handle is given or a link is in the way. Every test runs
// in a fresh current directory, where the forms write.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "applications/application_file.hpp"
#include "applications/application_form.hpp"
#include "console/keys.hpp"
#include "console/headless_platform.hpp"
#include "screen/palette.hpp"
#include "screen_fixture.hpp"

namespace prism {
namespace {

namespace fs = std::filesystem;

// Enter keys needed after the handle when every other answer is empty (so
// no board questions on forms 1, 2 and 4).
constexpr int empty_answers_after_handle[] = {9, 9, 11, 10};
// In waits_of this count stands for the thank-you panel: a form that stops early must show no wait
// of this length.
constexpr int panel_delay = 125;

// Read in binary so that CR LF pairs survive for the byte comparisons. A file that cannot be
// opened gives an empty string, not an error, so a caller that depends on the file has to check
// for that.
std::string slurp(const fs::path& name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Splits at CR LF and drops the pairs, so a failed comparison shows which line differs. Text that
// ends in CR LF gives no extra empty line, while an unended tail is marked: "a\r\n\r\nb" becomes
// "a", "" and "b<no CR LF>".
std::vector<std::string> crlf_lines(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        const auto end = text.find("\r\n", at);
        if (end == std::string::npos) {
            lines.push_back(text.substr(at) + "<no CR LF>");
            break;
        }
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

// The four fixtures and the answers that give them, each answer with where
// its field is and how the field shows it.
struct Answer {
    // The cell of the field's opening bracket; the answer itself starts one column to the right.
    int row, column;
    // What is typed and what the field then shows. Words gain a capital, except that a small i at
    // the start of a word stays: "ivar holm" shows as "ivar Holm". Outer spaces stay in the field.
    std::string_view typed, shown;
};
struct FormCase {
    int form;
    // Both the name of the expected file among the fixtures and the name the form must give its
    // own file, so a change to either breaks the comparison.
    const char* fixture;
    std::vector<Answer> answers;
};
// The answers stand in the order the form asks for them, because they are typed blindly from a
// queue. The three board answers (rows 20 to 22) are there for form 1, which says "y" on row 19,
// and for form 3, which has no such question; forms 2 and 4 answer "n" or nothing and skip them.
// The list is built once and shared by reference.
const std::vector<FormCase>& fixture_cases() {
    static const std::vector<FormCase> cases = {
        {1, "ZO-arti.app",
         {{10, 23, "zero one", "Zero One"},
          {11, 25, "zer0", "Zer0"},
          {12, 29, "dusk", "Dusk"},
          {13, 26, "", ""},
          {15, 23, "ann smith", "Ann Smith"},
          {16, 26, "555-0100", "555-0100"},
          {17, 17, "oslo in norway", "Oslo in Norway"},
          {19, 29, "y", "Y"},
          {20, 21, "the dark side of the moon", "The Dark Side Of The Moon"},
          {21, 23, "+47 555 0199", "+47 555 0199"},
          {22, 29, "dusk world hq", "Dusk World Hq"},
          {12, 58, "y", "Y"},
          {15, 74, "n", "N"}}},
        {2, "iC-cour.app",
         {{10, 23, "iCE", "iCE"},
          {11, 25, "frost", "Frost"},
          {12, 29, "", ""},
          {13, 26, "dusk, grey", "Dusk, Grey"},
          {15, 23, "ivar holm", "ivar Holm"},
          {16, 26, "555 0111", "555 0111"},
          {17, 17, "  trondheim ", "  Trondheim "},
          {19, 29, "n", "N"},
          {11, 72, "y", "Y"},
          {15, 67, "12", "12"}}},
        {3, "TM-dist.app",
         {{10, 23, "  the moor  ", "  The Moor  "},
          {11, 25, "", ""},
          {12, 29, "prism", "Prism"},
          {13, 26, "", ""},
          {15, 23, "tor vik", "Tor Vik"},
          {16, 26, "555 0123", "555 0123"},
          {17, 17, "tromso", "Tromso"},
          {20, 21, "moor bbs", "Moor Bbs"},
          {21, 23, "555 0124", "555 0124"},
          {22, 29, "prism hq", "Prism Hq"},
          {14, 69, "y", "Y"},
          {18, 69, "y", "Y"}}},
        {4, "NO-writ.app",
         {{10, 23, "night owl", "Night Owl"},
          {11, 25, "owl", "Owl"},
          {12, 29, "dusk", "Dusk"},
          {13, 26, "lit crew", "Lit Crew"},
          {15, 23, "nina berg", "Nina Berg"},
          {16, 26, "555 0150", "555 0150"},
          {17, 17, "bodo", "Bodo"},
          {19, 29, "", ""},
          {12, 65, "3", "3"},
          {16, 65, "10", "10"},
          {19, 74, "y", "Y"}}},
    };
    return cases;
}

// Gives each test an empty current directory of its own and puts the process back afterwards. The
// current directory and the forms place both outlast a test, so a new test that changes either
// relies on TearDown to restore it.
class ApplicationFormTest : public testing::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        home = fs::current_path();
        // The process number and the test's name keep test processes running side by side out of
        // each other's directories.
        directory = fs::temp_directory_path() / ("prism-applications-" + std::to_string(::getpid()) + "-" +
                                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what a run that was cut short may have left under the same name, since the tests
        // compare the complete list of files.
        fs::remove_all(directory);
        fs::create_directories(directory);
        fs::current_path(directory);
    }
    void TearDown() override {
        ScreenTest::TearDown();
        // Back to the default place; otherwise the next test's forms would go to a folder that is
        // deleted below.
        set_forms_place({});
        // The directory has to be left before it is removed, or the process would stand in one
        // that no longer exists.
        fs::current_path(home);
        fs::remove_all(directory);
    }

    // Queues the keys of one answer; nothing is read until the form runs, so a test lines up its
    // whole script first.
    void answer(std::string_view typed) {
        headless.type(typed);
        headless.push_key(key::enter);
    }
    void empty_answers(int count) {
        for (int i = 0; i < count; ++i) headless.push_key(key::enter);
    }
    // Runs the form to its end; the panel's pause takes a whole extended key.
    void run_to_the_end(int form) {
        // Pushed last, so it is still there for the panel once the questions have taken their
        // answers. If the form asks more than was answered, the script runs out and
        // ScriptExhausted ends the test; if it asks less, keys are left over and the check below
        // fails.
        headless.push_key(key::f1);
        run_application_form(form);
        EXPECT_EQ(headless.keys_left(), 0u) << "the form asked fewer questions than were answered";
    }
    // The names in the current directory.
    static std::set<std::string> files_here() {
        // A set, because a directory is listed in no fixed order. Subdirectories are included by
        // name but not entered, so a "forms" folder counts as one entry.
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(".")) names.insert(entry.path().filename().string());
        return names;
    }
    int waits_of(long ticks) const {
        int n = 0;
        // Each comparison adds 1 when it holds and 0 when not.
        for (auto count : delay_counts()) n += count == ticks;
        return n;
    }

    fs::path home, directory;
};

TEST_F(ApplicationFormTest, EachFormWritesItsFileByteForByteAndShowsTheAnswersInTheFields) {
    for (const auto& c : fixture_cases()) {
        // Each case starts by attaching the platform again, before its answers are queued.
        attach_platform(headless);
        // An earlier, longer application under the same name is replaced whole.
        std::ofstream(c.fixture, std::ios::binary) << std::string(2000, 'x');
        for (const auto& a : c.answers) answer(a.typed);
        run_to_the_end(c.form);
        const auto expected = slurp(fs::path(PRISM_SOURCE_DIR) / "tests/fixtures/applications" / c.fixture);
        // Since slurp gives an empty string for a missing fixture, this stops the test before an
        // empty file could pass as a match.
        ASSERT_FALSE(expected.empty()) << c.fixture;
        // The lines come first for a readable failure; the whole text after them is the byte for
        // byte check.
        EXPECT_EQ(crlf_lines(slurp(c.fixture)), crlf_lines(expected)) << c.fixture;
        EXPECT_EQ(slurp(c.fixture), expected) << c.fixture;
        // Nothing else may remain, so the side file kept while the form was being answered must be
        // gone too.
        EXPECT_EQ(files_here(), std::set<std::string>{c.fixture});
        for (const auto& a : c.answers) {
            // For "oslo in norway" at row 17, column 17, the bracket is expected in column 17 and
            // "Oslo in Norway" in the 14 columns from 18 to 31. An empty answer leaves only the
            // bracket to check.
            EXPECT_EQ(char_at(a.row, a.column), '[') << c.form << ": " << a.typed;
            EXPECT_EQ(text_at(a.row, a.column + 1, static_cast<int>(a.shown.size())), a.shown) << c.form;
        }
        // The next case expects its own file to be the only one.
        fs::remove(c.fixture);
    }
}

TEST_F(ApplicationFormTest, NoHandleWritesNothingAndEndsRightAfterTheFadeIn) {
    struct Case {
        int form;
        std::string_view typed;
    };
    // An empty handle and handles made only of spaces count alike as no handle.
    const Case cases[] = {{1, ""}, {3, " "}, {4, "                       "}};
    for (const auto& c : cases) {
        attach_platform(headless);
        // Waits from an earlier case must not be taken for this one's.
        headless.waits.clear();
        answer(c.typed);
        run_application_form(c.form);  // returns without waiting for another key
        EXPECT_EQ(headless.keys_left(), 0u);
        EXPECT_TRUE(files_here().empty()) << c.form;
        ASSERT_FALSE(headless.waits.empty());
        // The last wait being a step of the fade shows that nothing paused after it.
        EXPECT_EQ(delay_counts().back(), fade_step_delay) << c.form;
        EXPECT_EQ(waits_of(panel_delay), 0) << c.form;
    }
}

TEST_F(ApplicationFormTest, FileNameComesFromTheHandleAndStaysInThisDirectory) {
    struct Case {
        int form;
        std::string_view typed;
        std::string handle_line;  // code page 437, as written in the file
        std::string on_disk;      // UTF-8
        std::string on_panel;     // code page 437, lower case
    };
    // The name takes the handle's first character and then the one after its first space, or its
    // second character if it has no space. "deep blue" gives "DB" and "iggy pop" gives "iP"; "big
    // bad" has a second space after the first, so it gives "B ", and the single letter "z" is
    // filled out to "Z ". A character that cannot stand in a file name turns into an underscore:
    // "a/b" gives "A_".
    const Case cases[] = {
        {1, "  zed  ", "Zed", "Ze-arti.app", "ze-arti.app"},
        {1, "z", "Z", "Z -arti.app", "z -arti.app"},
        {2, "big  bad", "Big  Bad", "B -cour.app", "b -cour.app"},
        {3, "iggy pop", "iggy Pop", "iP-dist.app", "ip-dist.app"},
        {4, "deep blue", "Deep Blue", "DB-writ.app", "db-writ.app"},
        // Our own mends: nothing in the name may climb out of the directory
        // or be refused by a file system.
        {1, "a/b", "A/b", "A_-arti.app", "a_-arti.app"},
        {1, "c:x", "C:x", "C_-arti.app", "c_-arti.app"},
        {2, "..", "..", "..-cour.app", "..-cour.app"},
        {2, "x\\y", "X\\y", "X_-cour.app", "x_-cour.app"},
        {3, "? *", "? *", "__-dist.app", "__-dist.app"},
        {4, "q\x7f", "Q\x7f", "Q_-writ.app", "q_-writ.app"},
        {4, "\x82t", "\x82t", "\xC3\xA9t-writ.app", "\x82t-writ.app"},
    };
    for (const auto& c : cases) {
        attach_platform(headless);
        answer(c.typed);
        // Forms are numbered from 1 and the table from 0. For form 1 the 9 empty answers are six
        // personal fields, the board question and two questions of its own.
        empty_answers(empty_answers_after_handle[c.form - 1]);
        run_to_the_end(c.form);
        EXPECT_EQ(files_here(), std::set<std::string>{c.on_disk}) << c.typed;
        ASSERT_TRUE(fs::is_regular_file(c.on_disk)) << c.typed;
        const auto lines = crlf_lines(slurp(c.on_disk));
        ASSERT_GT(lines.size(), 7u);
        EXPECT_EQ(lines[7], "Handle:             " + c.handle_line) << c.typed;
        // The panel's line starts in column 24 with 21 spaces, which puts the name in column 45.
        // Two characters and a nine-character ending make 11, and the panel keeps code page 437
        // where the disk name is UTF-8.
        EXPECT_EQ(text_at(7, 45, 11), c.on_panel) << c.typed;
        fs::remove(c.on_disk);
    }
}

// Calls the naming function directly, without a form, so letters keep the case they were given and
// no platform is needed.
TEST(ApplicationFileName, ControlAndRefusedCharactersBecomeUnderscores) {
    // The view with a NUL is given its length, as one made from the plain literal would end before
    // the NUL and test only "a".
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"a/b", "a_"},  {"c:x", "c_"},  {"\\", "_ "}, {"a<", "a_"}, {"a>", "a_"},  {"a\"", "a_"},
        {"a|", "a_"},   {"a?", "a_"},   {"a*", "a_"}, {std::string_view("a\0", 2), "a_"},
        {"a\x1f", "a_"}, {"\x7f", "_ "}, {"a b", "ab"}, {"a  b", "a "},
    };
    for (auto [handle, two] : cases) {
        // The ending is passed with a leading space that does not show up as an extra character:
        // "a/b" gives "a_-arti.app", 11 characters in all.
        const auto name = application_file_name(handle, " -arti.app");
        EXPECT_EQ(name.shown, std::string(two) + "-arti.app") << handle;
        EXPECT_EQ(name.on_disk, name.shown) << handle;
    }
    // Above ASCII the two names part: shown keeps one code page 437 byte a letter, while on_disk
    // holds the same letters as two UTF-8 bytes each.
    const auto letters = application_file_name("\x82\xE1", " -dist.app");  // é ß
    EXPECT_EQ(letters.shown, "\x82\xE1-dist.app");
    EXPECT_EQ(letters.on_disk, "\xC3\xA9\xC3\x9F-dist.app");
}

TEST_F(ApplicationFormTest, BoardQuestionsFollowTheRunsABoardAnswer) {
    struct Case {
        int form;
        const char* runs_a_bbs;  // nullptr: not asked
        bool board_asked;
    };
    const Case cases[] = {
        {1, "y", true}, {1, "n", false}, {1, "", false}, {2, "y", true}, {2, "n", false},
        {2, "", false}, {4, "y", true},  {4, "n", false}, {4, "", false}, {3, nullptr, true},
    };
    const char* const file_names[] = {"Ze-arti.app", "Ze-cour.app", "Ze-dist.app", "Ze-writ.app"};
    // Includes the line end before the block and the empty line after it, so the three lines must
    // stand together, in this order, with nothing between them.
    const std::string board_lines =
        "\r\nBBS Name:           Sky\r\nBBS Number:         555\r\nBBS Affiliations:   Dusk\r\n\r\n";
    for (const auto& c : cases) {
        attach_platform(headless);
        answer("zed");
        // The six fields between the handle and the board question; one too few or too many would
        // move each later answer to another question.
        empty_answers(6);
        // Form 3 never asks this, and an answer pushed anyway would land in its first board field.
        if (c.runs_a_bbs) answer(c.runs_a_bbs);
        if (c.board_asked) {
            answer("sky");
            answer("555");
            answer("dusk");
        }
        // Each form ends with two questions of its own, form 4 with three.
        const int own_questions = c.form == 4 ? 3 : 2;
        empty_answers(own_questions);
        run_to_the_end(c.form);
        const std::string name = file_names[c.form - 1];
        const auto text = slurp(name);
        EXPECT_EQ(text.find(board_lines) != std::string::npos, c.board_asked) << c.form << " " << (c.runs_a_bbs ? c.runs_a_bbs : "-");
        // Looks for the label alone as well, so that a form without board questions may not write
        // even part of the block.
        EXPECT_EQ(text.find("BBS Name:") != std::string::npos, c.board_asked) << c.form;
        EXPECT_EQ(text.find("Runs a BBS:") != std::string::npos, c.runs_a_bbs != nullptr) << c.form;
        if (c.runs_a_bbs) {
            // An empty answer still gets its line, with nothing after the padded label, and an
            // empty line follows either way.
            EXPECT_NE(text.find("\r\nRuns a BBS:         " + upper_case(c.runs_a_bbs) + "\r\n\r\n"), std::string::npos);
        }
        fs::remove(name);
    }
}

TEST_F(ApplicationFormTest, ThankYouPanelNamesTheFileInLowerCase) {
    answer("Zed");
    empty_answers(empty_answers_after_handle[0]);
    run_to_the_end(1);
    // In code page 437 the byte C4 is a horizontal line and F9 a small raised dot.
    const std::string thanks = " .\xF9\xF9\xC4\xC4\xC4\xC4   Thank you for applying to Prism!   \xC4\xC4\xC4\xF9\xF9.  ";
    const std::string rule = std::string(55, '\xC4') + " ";
    struct Row {
        int row, first_column;
        std::string text;
        unsigned char attribute;
    };
    // Attributes are VGA colours on black: 0F bright white, 0A bright green, 0B bright cyan. Row 7
    // is 21 spaces, 11 characters of name and 24 spaces, 56 in all, and so fills columns 24 to 79.
    const Row rows[] = {
        {3, 25, thanks, 0x0F},
        {4, 25, rule, 0x0A},
        {5, 24, "   Upload your application along with some work to a    ", 0x0B},
        {6, 24, "   Prism distro site.  Your application is called:      ", 0x0B},
        {7, 24, std::string(21, ' ') + "ze-arti.app" + std::string(24, ' '), 0x0F},
    };
    for (const auto& r : rows) {
        const int length = static_cast<int>(r.text.size());
        EXPECT_EQ(text_at(r.row, r.first_column, length), r.text) << r.row;
        // The colour is checked cell by cell, blanks included, because text_at compares only
        // characters.
        for (int column = r.first_column; column < r.first_column + length; ++column)
            EXPECT_EQ(attr_at(r.row, column), r.attribute) << r.row << "," << column;
    }
}

// A link named like the form's file, symbolic or hard, would have the form
// write over a file elsewhere: the form stops, and the file is untouched.
TEST_F(ApplicationFormTest, ALinkInTheWayEndsTheProgramAndIsLeftAlone) {
    // A dangling link matters on its own: opening it for writing would create the file it points
    // to, elsewhere.
    enum class Link { symbolic, dangling, hard };
    struct Case {
        const char* what;
        Link link;
    };
    const Case cases[] = {{"link to a file", Link::symbolic}, {"dangling link", Link::dangling}, {"hard link", Link::hard}};
    fs::create_directory("outside");
    for (const auto& c : cases) {
        attach_platform(headless);
        const bool target_exists = c.link != Link::dangling;
        if (target_exists) std::ofstream("outside/target", std::ios::binary) << "precious";
        if (c.link == Link::hard)
            fs::create_hard_link("outside/target", "Ze-arti.app");
        else
            fs::create_symlink("outside/target", "Ze-arti.app");
        // Only the handle is queued, so the failure has to come as soon as the name is known,
        // before the next question waits for a key.
        answer("zed");
        try {
            run_application_form(1);
            ADD_FAILURE() << c.what << ": the form went on";
        } catch (const ConsoleFailure& failure) {
            EXPECT_STREQ(failure.what(), "Path/File access error") << c.what;
        }
        // The link must still be there as a link, not replaced by a file. A hard link is an
        // ordinary directory entry, hence the exception.
        EXPECT_EQ(fs::is_symlink("Ze-arti.app"), c.link != Link::hard) << c.what;
        // For the dangling link this says that its target was not created.
        EXPECT_EQ(fs::exists("outside/target"), target_exists) << c.what;
        if (target_exists) {
            EXPECT_EQ(slurp("outside/target"), "precious") << c.what;
        }
        EXPECT_EQ(waits_of(panel_delay), 0) << c.what;
        // Removing a symbolic link removes the link, not its target. Where there is no target, the
        // next remove does nothing and reports no error.
        fs::remove("Ze-arti.app");
        fs::remove("outside/target");
    }
}

// Ended after any question (the script runs out as Ctrl-C or a hang-up
// would end it), a form leaves the earlier application as it was and the
// answers given so far, line for line as the complete file has them, in the
// side file beside it.
TEST_F(ApplicationFormTest, AFormEndedAfterAnyQuestionKeepsTheEarlierFileAndItsAnswersSoFar) {
    for (const auto& c : fixture_cases()) {
        const auto complete = slurp(fs::path(PRISM_SOURCE_DIR) / "tests/fixtures/applications" / c.fixture);
        const std::string side = std::string(c.fixture) + ".part";
        // Starts again at 0 for each form, because sizes are compared only between runs of the
        // same form.
        std::size_t last_size = 0;
        // Stops one short of the full list, since with the last answer the form would be complete.
        for (std::size_t given = 1; given < c.answers.size(); ++given) {
            attach_platform(headless);
            // The earlier application is put back each round, but the previous round's side file
            // stays, so a run that added to it rather than starting afresh would fail the
            // comparison with the complete file.
            std::ofstream(c.fixture, std::ios::binary) << "the earlier application";
            for (std::size_t i = 0; i < given; ++i) answer(c.answers[i].typed);
            EXPECT_THROW(run_application_form(c.form), ScriptExhausted);
            close_all_files();  // as the program does on its way out
            const std::string label = std::to_string(c.form) + " after " + std::to_string(given) + " answers";
            EXPECT_EQ(slurp(c.fixture), "the earlier application") << label;
            const auto answers_so_far = slurp(side);
            EXPECT_EQ(answers_so_far, complete.substr(0, answers_so_far.size())) << label;
            // Strict growth shows that even an empty answer was written at once, as its label
            // line; the check of the last line's ending cannot tell, because any line ends with an
            // empty string.
            EXPECT_GT(answers_so_far.size(), last_size) << label << ": the last answer is not in the side file";
            const auto lines = crlf_lines(answers_so_far);
            const auto last_answer = std::string(c.answers[given - 1].shown);
            // Searched from the back past the empty lines that separate the file's sections.
            const auto line = std::find_if(lines.rbegin(), lines.rend(), [](const std::string& l) { return !l.empty(); });
            ASSERT_NE(line, lines.rend()) << label;
            // The handle, the first answer, is written without its outer spaces though its field
            // shows them: "  The Moor  " is "The Moor" in the file. Later answers keep theirs, as
            // "  Trondheim " does. A line without its CR LF fails here too, because of the mark
            // crlf_lines adds.
            EXPECT_TRUE(line->ends_with(given == 1 ? trim_spaces(last_answer) : last_answer)) << label << ": " << *line;
            EXPECT_EQ(waits_of(panel_delay), 0) << label;
            // An unfinished form must not be reported as a finished output.
            EXPECT_TRUE(headless.closed_outputs.empty()) << label;
            last_size = answers_so_far.size();
        }
        fs::remove(c.fixture);
        fs::remove(side);
    }
}

// A form begun again after one that never ended starts its side file afresh;
// when it is complete, the side file is gone and the application whole.
TEST_F(ApplicationFormTest, AFormBegunAgainReplacesAStaleSideFile) {
    std::ofstream("Ze-arti.app.part", std::ios::binary) << "half of an application from before";
    answer("zed");
    empty_answers(empty_answers_after_handle[0]);
    run_to_the_end(1);
    EXPECT_EQ(files_here(), std::set<std::string>{"Ze-arti.app"});
    EXPECT_EQ(slurp("Ze-arti.app").find("half of"), std::string::npos);
    // Exactly one report, for the finished application; the side file is never announced.
    EXPECT_EQ(headless.closed_outputs, std::vector<std::string>{"Ze-arti.app"});
}

// What the programs say when they end, about forms left unfinished.
TEST_F(ApplicationFormTest, UnfinishedFormsAreNamedWithTheFileTheyKept) {
    std::ofstream("Ze-arti.app", std::ios::binary) << "the earlier application";
    std::ofstream("Ze-arti.app.part", std::ios::binary) << "answers";
    // Here there is no NO-writ.app, so its note leaves out the words about an earlier file.
    std::ofstream("NO-writ.app.part", std::ios::binary) << "answers";
    std::ofstream("prism.dat.part", std::ios::binary) << "not a form's";
    std::ofstream("Ze-arti.app.bak", std::ios::binary) << "not a side file";
    // The order counts: the notes come sorted by name, although the files were created the other
    // way round.
    EXPECT_EQ(unfinished_application_notes(),
              (std::vector<std::string>{
                  "an application form was left unfinished: its answers are in NO-writ.app.part",
                  "an application form was left unfinished: its answers are in Ze-arti.app.part, and Ze-arti.app is as it was before",
              }));
    fs::create_directory("forms");
    // The side files in the current directory still exist, but only the forms place is searched,
    // so the still empty folder gives no notes.
    set_forms_place({"forms", false});
    EXPECT_TRUE(unfinished_application_notes().empty());
    std::ofstream("forms/Ab-cour.app.part", std::ios::binary) << "answers";
    EXPECT_EQ(unfinished_application_notes(), std::vector<std::string>{"an application form was left unfinished: its answers are in forms/Ab-cour.app.part"});
    // Where forms are never replaced, side files are other readers' forms in progress.
    set_forms_place({"forms", true});
    EXPECT_TRUE(unfinished_application_notes().empty());
}

// Many readers, one forms folder: an application never replaces another's;
// the panel names the file it was given, its line as wide as ever.
TEST_F(ApplicationFormTest, InAFormsFolderThatNeverReplacesATakenNameGetsANumber) {
    fs::create_directory("forms");
    set_forms_place({"forms", true});
    struct Case {
        std::vector<std::string> taken;
        std::string written, on_panel;
    };
    // Numbering begins at 2 and passes over taken names: with Ze-arti.app and Ze-arti-2.app there,
    // the form writes Ze-arti-3.app. The third case also has another reader's side file in the
    // way, which must come through unchanged.
    const Case cases[] = {
        {{}, "Ze-arti.app", "ze-arti.app"},
        {{"Ze-arti.app"}, "Ze-arti-2.app", "ze-arti-2.app"},
        {{"Ze-arti.app", "Ze-arti-2.app", "Ze-arti.app.part"}, "Ze-arti-3.app", "ze-arti-3.app"},
    };
    for (const auto& c : cases) {
        attach_platform(headless);
        for (const auto& name : c.taken) std::ofstream("forms/" + name, std::ios::binary) << "someone else's";
        answer("zed");
        empty_answers(empty_answers_after_handle[0]);
        run_to_the_end(1);
        EXPECT_TRUE(fs::is_regular_file("forms/" + c.written)) << c.written;
        EXPECT_NE(slurp("forms/" + c.written).find("Handle:             Zed\r\n"), std::string::npos) << c.written;
        for (const auto& name : c.taken) EXPECT_EQ(slurp("forms/" + name), "someone else's") << name;
        const std::string line = std::string(21, ' ') + c.on_panel;
        EXPECT_EQ(text_at(7, 24, static_cast<int>(line.size())), line) << c.written;
        // A longer name takes its room from the spaces behind it. "ze-arti-2.app" has 13
        // characters, so the text fills 34 of the 56 columns and the 22 from column 58 must be
        // blank.
        EXPECT_EQ(text_at(7, 24 + static_cast<int>(line.size()), 80 - 24 - static_cast<int>(line.size())),
                  std::string(static_cast<std::size_t>(80 - 24) - line.size(), ' '))
            << c.written;
        EXPECT_TRUE(files_here() == std::set<std::string>{"forms"}) << "a form wrote outside its folder";
        // The output is reported with its folder, under the numbered name and not the one first
        // tried.
        EXPECT_EQ(headless.closed_outputs, std::vector<std::string>{(fs::path("forms") / c.written).string()});
        headless.closed_outputs.clear();
        fs::remove_all("forms");
        // The folder is made anew because the forms place still points to it and the next case
        // must find it empty.
        fs::create_directory("forms");
    }
}

TEST_F(ApplicationFormTest, AFormsFolderMustBeAFolder) {
    std::ofstream("file", std::ios::binary) << "x";
    for (const char* folder : {"missing", "file"}) {
        EXPECT_THROW(set_forms_place({folder, true}), std::invalid_argument) << folder;
        // A refused folder must leave the setting as it was, here still the empty default.
        EXPECT_TRUE(forms_place().folder.empty()) << folder;
    }
}

}  // namespace
}  // namespace prism
