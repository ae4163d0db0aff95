// The symbol text block: reading it from memory and from a file, outline
// texts, writing a block that reads back, and the checksum against a value
// computed apart from this code.
#include "core/text_buffer.h"
#include "imaging/symbol_text.h"
#include "tests/support/test_env.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {

// The growing array that the reader fills: `count` symbols in use out of `capacity` slots. It
// starts empty, and the destructor frees it even when an ASSERT leaves the test early. Don't copy
// one, as both copies would free the same memory.
struct symbol_array {
    symbol_def* symbols = nullptr;
    int count = 0;
    int capacity = 0;
    ~symbol_array() { free(symbols); }
};

// Reads from memory, so the file argument is null, and stamps the symbols with source 7. A caller
// that passes `position` gets back the offset where reading stopped; otherwise a local one
// starting at 0 is used.
int read_text(const std::string& text, symbol_array* out, int* position = nullptr)
{
    char line[4200];
    int at = 0;
    int* pos = position ? position : &at;
    return symbols__read(text.data(), (int)text.size(), pos, nullptr, 7, line, sizeof line,
                         &out->count, &out->symbols, &out->capacity);
}

// Builds one symbol's lines. The area count is given apart from the area lines, and `name_line` is
// a whole line, so a test can put another key in its place and so leave the name out.
std::string one_symbol(int id, const std::string& areas, int area_count,
                       const char* name_line = "symbol_name=Box\n")
{
    return "symbol:\nsymbol_id=" + std::to_string(id) + "\n" + name_line +
           "area_count=" + std::to_string(area_count) + "\n" + areas + "end_symbol\n";
}

} // namespace

TEST(SymbolText, ReadsBlockRenumbersAndStampsSource)
{
    std::string text = "symbol_count=2\n" + one_symbol(0, "area=S,1,5,5\n", 1) +
                       one_symbol(7, "area=T,3,0,0,10,0,10,10\n", 1, "layer_num=3\n") + "next\n";
    symbol_array a;
    int position = 0;
    ASSERT_EQ(1, read_text(text, &a, &position));
    ASSERT_EQ(2, a.count);
    // The stored id 0 is replaced by 8, one above the 7 that the other symbol already has; the 7
    // is kept.
    EXPECT_EQ(8, a.symbols[0].symbol_id);
    EXPECT_EQ(7, a.symbols[1].symbol_id);
    EXPECT_STREQ("Box", a.symbols[0].name);
    EXPECT_STREQ("", a.symbols[1].name); // no name line
    // This 7 is the source number passed by read_text, not the symbol's id, which happens to be
    // equal.
    EXPECT_EQ(7, a.symbols[1].source);
    EXPECT_EQ(1, a.symbols[1].areas[0].t_flag);
    EXPECT_EQ(3, a.symbols[1].areas[0].point_count);
    EXPECT_EQ(10, a.symbols[1].areas[0].points[2].y);
    // The position must end right behind the last end_symbol line, so that a caller can go on with
    // whatever follows the block.
    EXPECT_EQ("next\n", text.substr(position));
}

TEST(SymbolText, ZeroCountReadsNothing)
{
    symbol_array a;
    EXPECT_EQ(1, read_text("symbol_count=0\n", &a));
    EXPECT_EQ(0, a.count);
}

TEST(SymbolText, RefusesBadBlocks)
{
    std::string long_name = "symbol_name=" + std::string(124, 'n') + "\n";
    std::string areas21;
    // The block states 21 areas and has 21, so the refusal comes from the number itself and not
    // from a mismatch.
    for (int i = 0; i < 21; i++)
        areas21 += "area=S,1,1,1\n";
    struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"negative count", "symbol_count=-1\n"},
        {"count too large", "symbol_count=100001\n"},
        {"name of 124 characters", "symbol_count=1\n" + one_symbol(1, "area=S,1,1,1\n", 1, long_name.c_str())},
        {"21 areas", "symbol_count=1\n" + one_symbol(1, areas21, 21)},
        {"unknown letter", "symbol_count=1\n" + one_symbol(1, "area=X,1,1,1\n", 1)},
        {"missing end", "symbol_count=1\nsymbol:\nsymbol_id=1\narea_count=0\n"},
        {"fewer symbols", "symbol_count=2\n" + one_symbol(1, "area=S,1,1,1\n", 1)},
        {"area text too long", "symbol_count=1\n" + one_symbol(1, "area=S,1,1,1" + std::string(360, ' ') + "\n", 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new array for each case, so nothing read by an earlier case is left in the slots
        // checked below.
        symbol_array a;
        EXPECT_EQ(0, read_text(c.text, &a));
        // Slots beyond the count stay zero after a failure.
        for (int i = a.count; i < a.capacity; i++)
            EXPECT_EQ(0, a.symbols[i].symbol_id);
    }
}

TEST(SymbolText, ParsesOutlinePoints)
{
    // Coordinates run from -50 to 50 and an outline has at most 40 points. Points read before a
    // failure stay: "S,2,5,5,-5,-51" fails at its second point and keeps (5, 5) with a count of 1.
    // Only two digits of a number are taken, so 100 becomes 10.
    struct {
        const char* text;
        int result;
        int points;
        int last_x, last_y;
    } cases[] = {
        {"S,2,5,5,-5,-50", 1, 2, -5, -50},
        {"S,2,5,5,-5,-51", 0, 1, 5, 5},
        {"S,41,1,1", 0, 0, 0, 0},
        {"S,0", 0, 0, 0, 0},
        {"S,1,5,100", 1, 1, 5, 10}, // the third digit is ignored
        {"S,1,5", 0, 0, 0, 0},
        {"S,1,a,1", 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        symbol_area area;
        memset(&area, 0, sizeof area);
        EXPECT_EQ(c.result, symbol_area__parse_points(c.text, &area));
        EXPECT_EQ(c.points, area.point_count);
        if (c.points) {
            EXPECT_EQ(c.last_x, area.points[c.points - 1].x);
            EXPECT_EQ(c.last_y, area.points[c.points - 1].y);
        }
    }
}

TEST(SymbolText, CorrectsTheOldCrossedHalfRing)
{
    // Both arcs run downwards, the outer from y = 50 to -50 and the inner from 44 to -44, so the
    // outline jumps from (0, -50) to (0, 44) and crosses itself. After reading, the outer arc
    // starts at y = -50 instead.
    std::string old_line =
        "area=S,20,0,50,-17,47,-32,38,-43,25,-49,9,-49,-9,-43,-25,-32,-38,-17,-47,0,-50,0,44,-15,"
        "41,-28,34,-38,22,-43,8,-43,-8,-38,-22,-28,-34,-15,-41,0,-44\n";
    symbol_array a;
    ASSERT_EQ(1, read_text("symbol_count=1\n" + one_symbol(1, old_line, 1), &a));
    EXPECT_EQ(-50, a.symbols[0].areas[0].points[0].y);
    EXPECT_EQ(-47, a.symbols[0].areas[0].points[1].y);
}

TEST(SymbolText, FormatsBothFlagsAsTranslucent)
{
    symbol_area area;
    memset(&area, 0, sizeof area);
    area.t_flag = area.w_flag = 1;
    area.point_count = 3;
    area.points[1] = {10, 0};
    area.points[2] = {10, 10};
    char text[400];
    symbol_area__format(&area, text, sizeof text);
    EXPECT_STREQ("T,3,0,0,10,0,10,10", text);
    symbol_area back;
    memset(&back, 0, sizeof back);
    ASSERT_EQ(1, symbol_area__parse_points(text, &back));
    // This compares the whole point array, unused slots included, which is why both areas are
    // zeroed first.
    EXPECT_EQ(0, memcmp(area.points, back.points, sizeof area.points));
}

TEST(SymbolText, WrittenBlockReadsBackFromFile)
{
    symbol_def s[2];
    memset(s, 0, sizeof s);
    s[0].symbol_id = 3;
    // A line break inside a name would split its line in the text, so the writer turns it into a
    // space, as checked below.
    strcpy(s[0].name, "Two\nlines");
    s[0].area_count = 2;
    s[0].areas[0].w_flag = 1;
    s[0].areas[0].point_count = 2;
    s[0].areas[0].points[0] = {-60, 70}; // kept within the design square
    s[0].areas[1].point_count = 0;       // an empty outline is left out
    s[1].symbol_id = 4;
    strcpy(s[1].name, "Plain");
    s[1].area_count = 1;
    s[1].areas[0].point_count = 1;
    text_buffer* out = textbuf_create(100);
    ASSERT_EQ(1, symbols__write(s, 2, out));
    int length = 0;
    // The released text belongs to the test, which frees it once the spaced copy is made.
    char* text = textbuf_release(out, &length);
    // Written with blank lines between, as some old library files are.
    std::string spaced;
    // Doubles the line breaks, so the reader has to skip an empty line after every line of the
    // block.
    for (int i = 0; i < length; i++) {
        spaced += text[i];
        if (text[i] == '\n')
            spaced += "\n";
    }
    free(text);
    std::string path = kd_test_make_dir("symbols") + "/block.txt";
    ASSERT_TRUE(kd_test_write_file(path, spaced + "after\n"));
    FILE* file = fopen(path.c_str(), "rb");
    ASSERT_TRUE(file);
    symbol_array a;
    char line[4200];
    ASSERT_EQ(1, symbols__read(nullptr, 0, nullptr, file, 2, line, sizeof line, &a.count,
                               &a.symbols, &a.capacity));
    ASSERT_EQ(2, a.count);
    EXPECT_STREQ("Two lines", a.symbols[0].name);
    // One area is left of the two, since the empty outline was not written.
    EXPECT_EQ(1, a.symbols[0].area_count);
    EXPECT_EQ(1, a.symbols[0].areas[0].w_flag);
    EXPECT_EQ(-50, a.symbols[0].areas[0].points[0].x);
    EXPECT_EQ(50, a.symbols[0].areas[0].points[0].y);
    EXPECT_EQ(4, a.symbols[1].symbol_id);
    // The library reader's form reads the same block.
    rewind(file);
    // Reading appends to the array: the 2 symbols from before stay and 2 more follow, so index 3
    // is the last one of this call and has its source number, 3.
    ASSERT_EQ(1, symbols__read(nullptr, file, 3, nullptr, &a.count, &a.symbols, &a.capacity));
    ASSERT_EQ(4, a.count);
    EXPECT_EQ(3, a.symbols[3].source);
    fclose(file);
}

TEST(SymbolText, ChecksumMatchesIndependentLayout)
{
    // Expected digests made with Python's struct.pack('<i...') and hashlib
    // over the layout: area count, name, 20 x (T, W, 0, 0, count, 40 x (x, y)).
    symbol_def s;
    // The digest covers unused areas and points too, so every one of them must be zero to match
    // the expected value.
    memset(&s, 0, sizeof s);
    strcpy(s.name, "tri");
    s.symbol_id = 9;
    s.area_count = 1;
    s.areas[0].t_flag = 1;
    s.areas[0].point_count = 3;
    s.areas[0].points[1] = {10, 0};
    s.areas[0].points[2] = {10, 10};
    ASSERT_EQ(1, symbol__compute_checksum(&s));
    EXPECT_STREQ("e732a2bebef5958f317622ce33d7c7691baaf17088cbbe6c9cb2cefd05023d12", s.checksum);

    // Copied into a string because the next computation overwrites the field.
    std::string before = s.checksum;
    s.symbol_id = 10;
    symbol__compute_checksum(&s);
    EXPECT_EQ(before, s.checksum); // the id is not part of the drawing
    s.areas[0].points[2].x = 11;
    symbol__compute_checksum(&s);
    EXPECT_NE(before, s.checksum);
}
