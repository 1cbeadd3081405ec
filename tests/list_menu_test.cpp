// The list menu: the highlight, wrapping, and what each key returns.
#include "console/keys.hpp"
#include "screen_fixture.hpp"
#include "shell/list_menu.hpp"
#include "shell/menu_items.hpp"

namespace prism {
namespace {

// The menu draws MenuItems() and takes keys until one of them ends it. When the scripted keys run
// out first, ScriptExhausted is thrown, which lets a test look at the screen of a menu that is
// still open.
class ListMenuTest : public testing::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        for (int i = 1; i <= 10; ++i) MenuItems()[i] = " item " + std::string(1, static_cast<char>('A' + i - 1)) + " ";
    }
    // Runs the menu over `keys`; the result, or -1 when the keys ran out first.
    int run(int count, int initial, std::initializer_list<std::string_view> keys) {
        for (auto k : keys) headless.push_key(k);
        try {
            return list_menu(11, 29, static_cast<std::int16_t>(count), static_cast<std::int16_t>(initial));
        } catch (const ScriptExhausted&) {
            return -1;
        }
    }
    // The item drawn as the bar (light grey on black); the rest black on light grey.
    int highlighted(int count) const {
        // No bar gives 0 and more than one gives -2, which a further bar leaves as it is; neither
        // can match an item number.
        int found = 0;
        for (int i = 1; i <= count; ++i) {
            const auto attribute = attr_at(11 + i, 29);
            if (attribute == 0x07) found = found == 0 ? i : -2;
            else EXPECT_EQ(attribute, 0x70) << "item " << i;
        }
        return found;
    }
};

TEST_F(ListMenuTest, KeysMoveAndChoose) {
    using namespace std::string_view_literals;
    struct Case {
        int count, initial;
        std::vector<std::string_view> keys;
        int result, highlight;
    };
    // An initial 0 starts on item 1, and the bar wraps at both ends: with ten items, up twice from
    // item 1 goes to 10, then 9. Enter returns the item, Escape 0 and Alt-D 20, without moving the
    // bar. A result of -1 means the menu was still waiting, so the keys in that case only moved
    // the bar or were ignored.
    const Case cases[] = {
        {4, 0, {}, -1, 1},
        {4, 4, {}, -1, 4},
        {4, 0, {key::up}, -1, 4},
        {4, 4, {key::down}, -1, 1},
        {1, 0, {key::up, key::down, key::down}, -1, 1},
        {4, 2, {key::down, key::enter}, 3, 3},
        {4, 3, {key::escape}, 0, 3},
        {9, 7, {key::alt_d}, 20, 7},
        {4, 2, {"x"sv, key::space, key::left, key::right, key::f1, key::page_down, "\0" "D"sv}, -1, 2},
        {10, 0, {key::up, key::up, key::enter}, 9, 9},
    };
    // One scripted keyboard serves all the cases, so each case has to use up its keys or the rest
    // would reach the next.
    for (const auto& c : cases) {
        for (auto k : c.keys) headless.push_key(k);
        int result;
        try {
            result = list_menu(11, 29, static_cast<std::int16_t>(c.count), static_cast<std::int16_t>(c.initial));
        } catch (const ScriptExhausted&) {
            result = -1;
        }
        EXPECT_EQ(result, c.result) << c.count << "/" << c.initial << " with " << c.keys.size() << " keys";
        EXPECT_EQ(highlighted(c.count), c.highlight) << c.count << "/" << c.initial;
    }
}

TEST_F(ListMenuTest, ItemsStandBelowTheRowFromTheColumn) {
    run(4, 0, {});
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(text_at(11 + i, 29, 8), MenuItems()[i]) << i;
    EXPECT_EQ(char_at(11, 29), 0);  // the row itself is not used
    EXPECT_EQ(char_at(16, 29), 0);
}

TEST_F(ListMenuTest, CallingAgainWithTheResultHighlightsTheSameItem) {
    // Two downs from item 1 give 3. Results and initial items both count from 1, so the result
    // goes back in unchanged.
    const int first = run(5, 0, {key::down, key::down, key::enter});
    ASSERT_EQ(first, 3);
    run(5, first, {});
    EXPECT_EQ(highlighted(5), 3);
}

}  // namespace
}  // namespace prism
