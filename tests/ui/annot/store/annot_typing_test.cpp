// Typing into a text box: a table of key, text and caret; pasting through
// a clipboard double; the 2000-byte buffer; the caret timer; the handles.
#include "tests/ui/annot/store/annot_driver.h"

#include "imaging/label_geometry.h"
#include "ui/annot/store/annot_draw.h"
#include "ui/annot/store/annot_textbox.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

// Codes as the key handler receives them: ASCII control codes for the first three plus DEL,
// wxWidgets key codes for the arrows. The table also uses 22 with modifier 2 for Ctrl+V and 322
// with modifier 4 for Shift+Insert.
enum { BACK = 8, ENTER = 13, DEL = 127, LEFT = 314, UP = 315, RIGHT = 316, DOWN = 317 };

struct key_case {
    const char* name;
    const char* text;   // from the store (null: none)
    // A byte offset that leaves out the \v wrap marks but counts \n and tabs. In "ab\vcd" the end
    // is 4, although the string has five bytes; a two-byte UTF-8 character counts as 2.
    int caret;
    // May disagree with the marks really in the text. One row passes 0 for a text with one mark
    // and still expects the new character at the very end.
    int stale_marks;    // soft_break_count as a former layout left it
    int key;
    int modifiers;
    const char* clip;   // clipboard text ("" none)
    const char* expect_text;
    int expect_caret;
};

TEST(AnnotTyping, KeysEditTheTextAndMoveTheCaret)
{
    // Up and down keep the byte column. In "abcd\nxy" caret 6 is column 1 of a line starting at 5,
    // so up gives 1; in "abcd\nxyzw" down from 2 gives 5 + 2 = 7. In the last paste row the tab
    // becomes a space, \r\n a single line feed, and the \x0b and \x01 bytes are dropped, which
    // leaves six bytes and the caret at 6.
    const key_case cases[] = {
        {"first key creates the text", nullptr, 0, 0, 'a', 0, "", "a", 1},
        {"insert in the middle", "ac", 1, 0, 'b', 0, "", "abc", 2},
        {"enter is a line feed", "ab", 1, 0, ENTER, 0, "", "a\nb", 2},
        {"backspace at the start", "ab", 0, 0, BACK, 0, "", "ab", 0},
        {"backspace", "ab", 2, 0, BACK, 0, "", "a", 1},
        {"backspace a whole character", "a\xC3\xA9", 3, 0, BACK, 0, "", "a", 1},
        {"left over a whole character", "a\xC3\xA9", 3, 0, LEFT, 0, "", "a\xC3\xA9", 1},
        {"right over a whole character", "\xC3\xA9z", 0, 0, RIGHT, 0, "", "\xC3\xA9z", 2},
        {"delete at the end", "ab", 2, 0, DEL, 0, "", "ab", 2},
        {"delete a whole character", "\xC3\xA9z", 0, 0, DEL, 0, "", "z", 0},
        {"delete before a mark takes the character after it", "ab\vcd", 2, 1, DEL, 0, "", "ab\vd", 2},
        {"delete before a final mark does nothing", "abc\v", 3, 1, DEL, 0, "", "abc\v", 3},
        {"a key after a mark goes after it", "ab\vcd", 4, 1, 'x', 0, "", "ab\vcdx", 5},
        {"a mark after the caret does not shift it", "ab\vcd", 1, 1, 'x', 0, "", "axb\vcd", 2},
        {"stale mark count after a new layout", "abcdef\vgh", 8, 0, 'x', 0, "", "abcdef\vghx", 9},
        {"a caret beyond the text is kept inside", "ab", 7, 0, 'x', 0, "", "abx", 3},
        {"up keeps the column", "abcd\nxy", 6, 0, UP, 0, "", "abcd\nxy", 1},
        {"up stops at a shorter line's end", "ab\nwxyz", 7, 0, UP, 0, "", "ab\nwxyz", 2},
        {"up on the first line", "abc\nde", 2, 0, UP, 0, "", "abc\nde", 2},
        {"up across a wrap mark", "abc\vdef", 5, 1, UP, 0, "", "abc\vdef", 2},
        {"down keeps the column", "abcd\nxyzw", 2, 0, DOWN, 0, "", "abcd\nxyzw", 7},
        {"down from the start", "ab\ncd", 0, 0, DOWN, 0, "", "ab\ncd", 3},
        {"down on the last line", "ab\ncd", 4, 0, DOWN, 0, "", "ab\ncd", 4},
        {"down in a text of one line", "abc", 0, 0, DOWN, 0, "", "abc", 0},
        {"down across a tab wrap", "ab\tcd", 1, 0, DOWN, 0, "", "ab\tcd", 4},
        {"ctrl+v pastes", "ad", 1, 0, 22, 2, "bc", "abcd", 3},
        {"shift+insert pastes", "ad", 1, 0, 322, 4, "bc", "abcd", 3},
        {"an empty clipboard changes nothing", "ad", 1, 0, 22, 2, "", "ad", 1},
        {"pasted controls are made plain", "", 0, 0, 22, 2, "x\ty\r\nz\x0b\x01w", "x y\nzw", 6},
        {"other keys change nothing", "ab", 1, 0, 400, 0, "", "ab", 1},
    };
    for (const key_case& k : cases) {
        SCOPED_TRACE(k.name);
        AnnotDriver d(ANNOT_TEXTBOX);
        annot& a = d.v()->annot;
        // A heap copy, because the handler edits the text and a literal can not be written. It is
        // only as long as its content, yet the capacity must read 2000 after every row, even those
        // whose key changes nothing.
        a.text = k.text ? strdup(k.text) : nullptr;
        a.caret = k.caret;
        a.soft_break_count = k.stale_marks;
        d.v()->textbox_active = 1;
        annot_test_clipboard() = k.clip;
        vector_annot__key_char(d.s(), d.f(), d.w(), d.v(), k.key, k.modifiers);
        ASSERT_NE(nullptr, a.text);
        EXPECT_STREQ(k.expect_text, a.text);
        EXPECT_EQ(k.expect_caret, a.caret);
        EXPECT_EQ(2000, a.text_capacity);
    }
    // The double keeps its text in a static string that outlives the test, so it is emptied for
    // those that follow.
    annot_test_clipboard().clear();
}

TEST(AnnotTyping, TheBufferHoldsAtMost1999Bytes)
{
    AnnotDriver d(ANNOT_TEXTBOX);
    annot& a = d.v()->annot;
    // The 2000 bytes include the terminating zero. From 1998 exactly one more character fits, so
    // 'a' is taken and 'b' refused.
    a.text = strdup(std::string(1998, 'q').c_str());
    a.caret = 1998;
    d.v()->textbox_active = 1;
    vector_annot__key_char(d.s(), d.f(), d.w(), d.v(), 'a', 0);
    EXPECT_EQ(1999u, strlen(a.text));
    // Emptied after the accepted key, so a call found below can only come from the refused one.
    bridge_recorder_timer_calls().clear();
    vector_annot__key_char(d.s(), d.f(), d.w(), d.v(), 'b', 0);
    EXPECT_EQ(1999u, strlen(a.text));
    EXPECT_TRUE(bridge_recorder_timer_calls().empty()); // refused: the caret timer is not restarted
    annot_test_clipboard() = "zz";
    // At the front even a partly accepted paste would replace the first 'q', so one byte is enough
    // to check.
    a.caret = 0;
    vector_annot__key_char(d.s(), d.f(), d.w(), d.v(), 22, 2);
    EXPECT_EQ('q', a.text[0]); // a paste that does not fit is dropped whole
    annot_test_clipboard().clear();
}

TEST(AnnotTyping, KeysRestartTheCaretTimerAndTheTimerBlinks)
{
    AnnotDriver d(ANNOT_TEXTBOX);
    d.v()->textbox_active = 1;
    d.v()->annot.caret = 0;
    // Starts hidden, so the 1 expected below has to come from the key.
    d.v()->caret_shown = 0;
    vector_annot__key_char(d.s(), d.f(), d.w(), d.v(), 'a', 0);
    EXPECT_EQ(1, d.v()->caret_shown);
    // Comparing the whole list also demands exactly one timer call for the key.
    EXPECT_EQ(std::vector<std::string>{"continuous 500"}, bridge_recorder_timer_calls());
    vector_annot__caret_blink(d.s(), d.f(), d.w(), d.v());
    EXPECT_EQ(0, d.v()->caret_shown);
    vector_annot__caret_blink(d.s(), d.f(), d.w(), d.v());
    EXPECT_EQ(1, d.v()->caret_shown);
}

TEST(AnnotTyping, HandlesMoveAndSizeTheBox)
{
    for (int rotation : {0, 1, 2, 3}) {
        SCOPED_TRACE(rotation);
        AnnotDriver d(ANNOT_TEXTBOX);
        d.w()->xform.rotation = rotation;
        // The view's geometry depends on the rotation and must be worked out again before
        // vector__view_point converts any point.
        image_update_geometry(d.w());
        annot& a = d.v()->annot;
        a.point = geom_point{600, 600};
        a.size = 200;
        a.rot = rotation;
        d.v()->textbox_active = 1;
        geom_point c1, c2;
        // c1 and c2 are the two ends that carry the handles. They hold for this point and size
        // only.
        rasterizer__label_rect(&c1, &c2, rotation, a.point, a.size, 0);

        // The second handle sizes the box; its other end stays.
        ASSERT_TRUE(vector_annot__textbox_hit(d.w(), d.v(), d.window_of(vector__view_point(d.w(), c2))));
        ASSERT_EQ(1, d.v()->box_sizing);
        // A quarter of the way from c1 to c2 beyond c2, so the size grows from 200 to 250 in every
        // rotation.
        const geom_point outward{c2.x + (c2.x - c1.x) / 4, c2.y + (c2.y - c1.y) / 4};
        vector_annot__textbox_drag(d.s(), d.f(), d.w(), d.v(), outward);
        EXPECT_EQ(250, a.size);
        geom_point n1, n2;
        rasterizer__label_rect(&n1, &n2, rotation, a.point, a.size, 0);
        // One unit of slack for rounding at the end that should stay.
        EXPECT_NEAR(c1.x, n1.x, 1);
        EXPECT_NEAR(c1.y, n1.y, 1);
        // Dragged past the other end it keeps the least width.
        vector_annot__textbox_drag(d.s(), d.f(), d.w(), d.v(), geom_point{2 * c1.x - c2.x, 2 * c1.y - c2.y});
        // The target 2 * c1 - c2 is c2 mirrored about c1, so the width asked for would be
        // negative.
        EXPECT_EQ(40, a.size);
        // Ends the sizing, so the grab of the first handle below does not start in the middle of
        // another drag.
        vector_annot__left_up(d.s(), d.f(), d.w(), d.v(), c1);
        EXPECT_EQ(0, d.v()->box_sizing);

        // The first handle moves the box by its grabbed end.
        a.size = 200;
        // Sizing may have changed the point, and c1 was worked out for 600, 600 and size 200, so
        // both are set back before c1 is used again.
        a.point = geom_point{600, 600};
        ASSERT_TRUE(vector_annot__textbox_hit(d.w(), d.v(), d.window_of(vector__view_point(d.w(), c1))));
        ASSERT_EQ(1, d.v()->box_moving);
        vector_annot__textbox_drag(d.s(), d.f(), d.w(), d.v(), geom_point{c1.x + 30, c1.y - 20});
        // The point moves by the pointer's distance from c1: 600 + 30 and 600 - 20.
        EXPECT_EQ((geom_point{630, 580}), a.point);
        EXPECT_EQ(200, a.size);
    }
}

TEST(AnnotTyping, AFontChangeKeepsTheCaretUsable)
{
    AnnotDriver d(ANNOT_TEXTBOX);
    annot& a = d.v()->annot;
    a.text = strdup("one two\vthree");
    // The end of the text: 13 bytes less the one wrap mark.
    a.caret = 12;
    a.soft_break_count = 1;
    a.size = 400;
    d.v()->textbox_active = 1;
    // Laying the text out again may move, add or drop wrap marks, so the caret's upper limit has
    // to be taken from the new text and count.
    vector_annot_aux__font_size_changed(d.s(), d.f(), d.w(), d.v(), &a);
    EXPECT_LE(a.caret, (int)strlen(a.text) - a.soft_break_count);
    vector_annot__key_char(d.s(), d.f(), d.w(), d.v(), '!', 0);
    // The caret was at the end, so a '!' anywhere else would mean that caret and marks no longer
    // agree.
    EXPECT_EQ('!', a.text[strlen(a.text) - 1]);
}

} // namespace
