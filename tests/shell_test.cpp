// The shell: the theme chooser, the main menu, the hidden greetings entry and
// the exit box, driven by key scripts on the headless platform.
#include <chrono>

#include "console/keys.hpp"
#include "screen/palette.hpp"
#include "screen_fixture.hpp"
#include "shell/main_menu.hpp"
#include "shell/menu_items.hpp"
#include "shell/shell_state.hpp"
#include "shell/themes.hpp"

namespace prism {
namespace {

class ShellTest : public testing::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        testing::start_up_settings();
    }
    // Put the shell into theme `number` (1..4) as the chooser would.
    void use_theme(int number) {
        for (int i = 1; i < number; ++i) headless.push_key(key::down);
        headless.push_key(key::enter);
        choose_theme();
    }
    void keys(std::initializer_list<std::string_view> script) {
        for (auto k : script) headless.push_key(k);
    }
    void run_menu() { EXPECT_THROW(run_main_menu(), ScriptExhausted); }
    // The menu's item i in the colours it is drawn with.
    unsigned char item_attribute(int item) const {
        const auto& state = shell_state();
        return attr_at(state.menu_row + item - 1, state.menu_column);
    }
    int highlighted_item() const {
        const auto& state = shell_state();
        const int highlight = state.highlight_bg * 16 + state.highlight_fg;
        int found = 0;
        for (int i = 1; i <= 7; ++i)
            if (item_attribute(i) == highlight) found = found == 0 ? i : -1;
        return found;
    }
};

TEST_F(ShellTest, EveryThemeSetsItsColoursAndMenuPosition) {
    struct Case {
        int theme;
        int image_set, highlight_fg, highlight_bg, normal_fg, row, column;
    };
    const Case cases[] = {
        {2, 2, 0, 7, 15, 2, 63},
        {3, 3, 0, 7, 15, 15, 6},
        {4, 4, 15, 0, 7, 18, 4},
    };
    for (const auto& c : cases) {
        use_theme(c.theme);
        const auto& s = shell_state();
        EXPECT_EQ(s.image_set, c.image_set) << c.theme;
        EXPECT_EQ(s.highlight_fg, c.highlight_fg) << c.theme;
        EXPECT_EQ(s.highlight_bg, c.highlight_bg) << c.theme;
        EXPECT_EQ(s.normal_fg, c.normal_fg) << c.theme;
        EXPECT_EQ(s.menu_row, c.row) << c.theme;
        EXPECT_EQ(s.menu_column, c.column) << c.theme;
    }
}

TEST_F(ShellTest, FirstThemeDrawsEitherImageSetWithItsOwnMenuPosition) {
    using namespace std::chrono_literals;
    bool seen[2] = {false, false};
    // The draw is seeded from the time of day on every choice: the same time
    // draws the same set again, and the day's times draw both.
    for (auto time = 0s; time < 24h; time += 37min + 13s) {
        headless.set_time_of_day(time);
        use_theme(1);
        const auto& s = shell_state();
        ASSERT_TRUE(s.image_set == 0 || s.image_set == 1);
        const int drawn = s.image_set;
        seen[drawn] = true;
        EXPECT_EQ(s.menu_row, 15);
        EXPECT_EQ(s.menu_column, drawn == 0 ? 61 : 6);
        EXPECT_EQ(s.highlight_fg, 7);
        EXPECT_EQ(s.highlight_bg, 0);
        EXPECT_EQ(s.normal_fg, 8);
        headless.set_time_of_day(time);
        use_theme(1);
        EXPECT_EQ(s.image_set, drawn) << "at " << time.count() << " s";
    }
    EXPECT_TRUE(seen[0] && seen[1]) << "theme 1 kept drawing the same image set";
}

TEST_F(ShellTest, ChooserBrightensOneLabelWrapsAndIgnoresEverythingButEnter) {
    fill_screen('#', 0x4E);
    set_colour(14, 4);
    keys({key::up, key::escape, "x", key::f1});
    EXPECT_THROW(choose_theme(), ScriptExhausted);
    // Up from the first label brightened the fourth; Esc and the rest did nothing.
    for (int k = 1; k <= 4; ++k) {
        EXPECT_EQ(text_at(k + 5, 19, static_cast<int>(themes[k - 1].label.size())), themes[k - 1].label);
        EXPECT_EQ(attr_at(k + 5, 19), k == 4 ? 0x07 : 0x08) << k;
        EXPECT_EQ(MenuItems()[k], themes[k - 1].label);
    }
    // Cleared to black whatever colour was in use: the cells the chooser's
    // picture leaves alone (the bottom row, the right margin) are black.
    for (int c = 1; c <= 80; ++c) EXPECT_EQ(attr_at(25, c), 0x07) << "row 25, column " << c;
    for (int r = 1; r <= 25; ++r) EXPECT_EQ(attr_at(r, 80), 0x07) << "row " << r << ", column 80";
}

TEST_F(ShellTest, ThemeLabelsHaveTheirFixedWidths) {
    const std::size_t widths[] = {30, 23, 12, 11};
    for (int k = 0; k < 4; ++k) EXPECT_EQ(themes[k].label.size(), widths[k]);
}

TEST_F(ShellTest, MainMenuKeysMoveTheHighlight) {
    using namespace std::string_view_literals;
    struct Case {
        std::vector<std::string_view> script;
        int highlighted;
    };
    const Case cases[] = {
        {{}, 1},
        {{key::up}, 7},
        {{key::up, key::down}, 1},
        {{key::down, key::down}, 3},
        {{key::alt_v, "q"sv, "\0>"sv, key::left}, 1},               // Alt-V alone, letters, other keys
        {{key::down, key::alt_b, key::down}, 2},                   // the key after Alt-B is used up
        {{key::down, key::alt_b, key::alt_v, key::up}, 7},         // hidden entry, then Up wraps to the last
        {{key::down, key::alt_b, key::alt_v, key::down}, 1},       // hidden entry, then Down to the first
        {{key::down, key::alt_b, key::alt_v, key::escape}, 2},     // hidden entry left alone
        {{key::down, key::alt_b, key::alt_v, key::enter, key::f1}, 2},  // greetings page, any key back
    };
    for (const auto& c : cases) {
        use_theme(2);
        shell_state().main_selection = 0;
        for (auto k : c.script) headless.push_key(k);
        run_menu();
        EXPECT_EQ(shell_state().main_selection, c.highlighted) << c.script.size();
        EXPECT_EQ(highlighted_item(), c.highlighted) << c.script.size();
        EXPECT_EQ(headless.keys_left(), 0u);
        // Every label is on the screen in its place.
        for (int i = 1; i <= 7; ++i)
            EXPECT_EQ(text_at(shell_state().menu_row + i - 1, shell_state().menu_column, 14), main_menu_labels[i - 1]);
    }
}

TEST_F(ShellTest, HiddenEntryRedrawsWithoutFade) {
    use_theme(3);
    keys({key::alt_b, key::alt_v, key::escape});
    headless.waits.clear();
    run_menu();
    EXPECT_TRUE(headless.waits.empty());
}

TEST_F(ShellTest, ExitBoxOpensOnYeahAndEitherArrowSwitches) {
    use_theme(4);
    const std::vector<std::string_view> openings[] = {{key::escape}, {key::up, key::enter}};
    const std::pair<std::vector<std::string_view>, bool> arrows[] = {
        {{}, true}, {{key::right}, false}, {{key::left}, false}, {{key::right, key::left}, true}, {{"x"}, true}};
    for (const auto& opening : openings)
        for (const auto& [presses, yeah_chosen] : arrows) {
            shell_state().main_selection = 1;
            for (auto k : opening) headless.push_key(k);
            for (auto k : presses) headless.push_key(k);
            run_menu();
            EXPECT_EQ(text_at(14, 31, 6), " YEAH ");
            EXPECT_EQ(text_at(14, 40, 5), " NAH ");
            EXPECT_EQ(attr_at(14, 31), yeah_chosen ? 0x0F : 0x70);
            EXPECT_EQ(attr_at(14, 40), yeah_chosen ? 0x70 : 0x0F);
        }
}

TEST_F(ShellTest, NahAndEscCloseTheBoxWithTheHighlightKept) {
    for (auto closing : {std::vector<std::string_view>{key::right, key::enter}, std::vector<std::string_view>{key::escape}}) {
        use_theme(2);
        shell_state().main_selection = 0;
        keys({key::down, key::down, key::escape});
        for (auto k : closing) headless.push_key(k);
        headless.waits.clear();
        run_menu();
        EXPECT_EQ(shell_state().main_selection, 3);
        EXPECT_EQ(highlighted_item(), 3);
        EXPECT_TRUE(headless.waits.empty()) << "closing the box must not fade";
    }
}

TEST_F(ShellTest, YeahShowsTheCreditsAndEndsWithStatusZero) {
    use_theme(2);
    keys({key::escape, key::enter});
    headless.waits.clear();
    try {
        run_main_menu();
        FAIL() << "the program did not end";
    } catch (const ScriptExhausted&) {
        FAIL() << "the program waited for a key instead of ending";
    } catch (const ProgramEnd& end) {
        EXPECT_EQ(end.status, 0);
        EXPECT_TRUE(end.credits);
    }
    EXPECT_EQ(cursor_row(), 22);
    EXPECT_EQ(cursor_column(), 1);
    EXPECT_EQ(delay_counts(), std::vector<long>(44, 200));  // a fade out and a fade in
    EXPECT_EQ(model().dac[63], (DacEntry{63, 63, 63}));
}

TEST_F(ShellTest, ThemeChangeKeepsTheHighlightedItem) {
    use_theme(2);
    shell_state().main_selection = 0;
    keys({key::down, key::down, key::down, key::down, key::f3, key::down, key::down, key::down, key::enter});
    run_menu();
    EXPECT_EQ(shell_state().image_set, 4);
    EXPECT_EQ(shell_state().main_selection, 5);
    EXPECT_EQ(highlighted_item(), 5);
    EXPECT_EQ(item_attribute(5), 0x0F);  // theme 4: white on black
    EXPECT_EQ(item_attribute(1), 0x07);
}

TEST_F(ShellTest, HelpAndIntroReplayFadeBackToTheMainScreen) {
    use_theme(2);
    keys({key::f1, key::down});  // the Down only dismisses the help page
    headless.waits.clear();
    run_menu();
    EXPECT_EQ(shell_state().main_selection, 1);
    EXPECT_EQ(delay_counts(), std::vector<long>(88, 200));  // help in, main screen back
}

TEST_F(ShellTest, RestoringTheBackdropNeverFades) {
    use_theme(3);
    headless.waits.clear();
    const auto presents = headless.presents;
    restore_menu_backdrop();
    draw_main_screen();
    draw_greetings_overlay();
    EXPECT_TRUE(headless.waits.empty());
    EXPECT_EQ(headless.presents, presents);
}

}  // namespace
}  // namespace prism
