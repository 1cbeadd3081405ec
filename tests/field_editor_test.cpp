// The forms' answer field: what a key script makes of the answer, the beeps,
// and the field's cells and cursor while and after editing.
#include <string>
#include <vector>

#include "applications/field_editor.hpp"
#include "console/keys.hpp"
#include "screen_fixture.hpp"

namespace prism {
namespace {

// Cells not typed into show this mark with the fill attribute, which the two brackets share. Typed
// cells take the text attribute, so a failure in either value tells typed from empty.
constexpr unsigned char fill_mark = 250;
constexpr unsigned char fill_attribute = 0x08;
constexpr unsigned char text_attribute = 0x07;

// Tests queue keys, call edit_field at a chosen position, then compare the returned answer and the
// screen. A script without Enter stops the editor halfway, so the field can be checked while still
// being edited.
class FieldEditorTest : public testing::ScreenTest {
protected:
    // Each entry is an extended key (a zero byte and its scan code), pushed
    // whole, or plain characters, typed one key each.
    void script(const std::vector<std::string_view>& entries) {
        for (auto entry : entries) {
            // An extended key's zero byte and scan code must arrive as one key; sent through type
            // they would count as two.
            if (entry.starts_with('\0'))
                headless.push_key(entry);
            else
                headless.type(entry);
        }
    }
    // The field's cells from its "[" at (row, column).
    void expect_field(int row, int column, std::string_view typed, int max_length) const {
        // With column 10 and max_length 5 the bracket is at 10, the cells at 11 to 15 and the
        // closing bracket at 16.
        EXPECT_EQ(char_at(row, column), '[');
        EXPECT_EQ(attr_at(row, column), fill_attribute);
        for (int i = 0; i < max_length; ++i) {
            const int c = column + 1 + i;
            if (i < static_cast<int>(typed.size())) {
                // The cast matters for code page 437 letters: where char is signed, "\x82" would
                // otherwise compare as -126 instead of 130.
                EXPECT_EQ(char_at(row, c), static_cast<unsigned char>(typed[i])) << c;
                EXPECT_EQ(attr_at(row, c), text_attribute) << c;
            } else {
                EXPECT_EQ(char_at(row, c), fill_mark) << c;
                EXPECT_EQ(attr_at(row, c), fill_attribute) << c;
            }
        }
        EXPECT_EQ(char_at(row, column + max_length + 1), ']');
        EXPECT_EQ(attr_at(row, column + max_length + 1), fill_attribute);
    }
};

TEST_F(FieldEditorTest, KeyScriptsMakeTheseAnswersAndBeeps) {
    struct Case {
        const char* what;
        int max_length;
        // Views rather than C strings, because an extended key begins with a zero byte and its
        // length must be carried along.
        std::vector<std::string_view> keys;
        std::string answer;
        std::size_t beeps;
    };
    const Case cases[] = {
        {"words start with capitals", 20, {"new york\r"}, "New York", 0},
        {"an I is always small", 20, {"Iron ice bIg\r"}, "iron ice Big", 0},
        {"a one-key field takes one key", 1, {"ab\r"}, "A", 1},
        {"Backspace on nothing beeps", 5, {"\b", "x\r"}, "X", 1},
        {"Backspace rubs out the last keys", 5, {"abc\b\bd\r"}, "Ad", 0},
        {"after a rubbed-out space the word goes on", 9, {"ab \bc\r"}, "Abc", 0},
        {"Backspace on a full field makes room", 1, {"a\b\b\r"}, "", 1},
        {"Enter on nothing", 5, {"\r"}, "", 0},
        {"spaces are kept, also at both ends", 8, {"  a  b  \r"}, "  A  B  ", 0},
        {"arrow keys are not letters", 5, {key::up, key::left, "ok\r"}, "Ok", 2},
        {"an arrow on a full field beeps once", 1, {"a", key::up, "\r"}, "A", 1},
        {"a control key with room does nothing", 5, {key::escape, "\t", "a\r"}, "A", 0},
        {"a full field drops control keys too", 2, {"ab", key::escape, "\r"}, "Ab", 1},
        {"code page 437 letters are typed as they are", 5, {"\x82t\r"}, "\x82t", 0},
    };
    for (const auto& c : cases) {
        attach_platform(headless);
        // Cleared so that the count below belongs to this case alone.
        headless.beeps.clear();
        script(c.keys);
        locate(5, 10);
        EXPECT_EQ(edit_field(c.max_length), c.answer) << c.what;
        // The editor must have consumed the whole script, Enter included, with nothing left for
        // the next case.
        EXPECT_EQ(headless.keys_left(), 0u) << c.what;
        EXPECT_EQ(headless.beeps.size(), c.beeps) << c.what;
        for (const auto& beep : headless.beeps) {
            EXPECT_EQ(beep.frequency, 250) << c.what;
            EXPECT_EQ(beep.ticks, 0.2) << c.what;
        }
        expect_field(5, 10, c.answer, c.max_length);
    }
}

TEST_F(FieldEditorTest, FieldIsDrawnAtTheCursorInItsOwnColoursWithTheCursorShown) {
    // Colours the field does not use: expect_field below still wants 0x08 and 0x07.
    set_colour(14, 4);
    locate(7, 30, 0);
    headless.type("a");
    // With no Enter in the script, the editor asks for a second key and the headless platform
    // throws.
    EXPECT_THROW(edit_field(4), ScriptExhausted);  // stopped while editing
    expect_field(7, 30, "A", 4);
    EXPECT_EQ(cursor_row(), 7);
    // The bracket is at 30 and the "A" at 31, so the next key would land at 32.
    EXPECT_EQ(cursor_column(), 32);
    EXPECT_TRUE(model().cursor_visible);
}

TEST_F(FieldEditorTest, BackspaceAfterOneKeyPutsTheFirstMarkBackUnderTheCursor) {
    locate(7, 30);
    headless.type("a\b");
    EXPECT_THROW(edit_field(4), ScriptExhausted);
    expect_field(7, 30, "", 4);
    // Back on the first cell, just right of the bracket at 30.
    EXPECT_EQ(cursor_column(), 31);
    EXPECT_TRUE(headless.beeps.empty());
}

TEST_F(FieldEditorTest, EnterHidesTheCursorAndLeavesTheFieldAsTyped) {
    locate(7, 30);
    headless.type("ab\r");
    EXPECT_EQ(edit_field(4), "Ab");
    EXPECT_FALSE(model().cursor_visible);
    // Enter leaves the cursor after the "b" at 32; it is hidden, not moved.
    EXPECT_EQ(cursor_column(), 33);
    expect_field(7, 30, "Ab", 4);
}

}  // namespace
}  // namespace prism
