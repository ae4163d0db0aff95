// The measurement file's line reader over a memory text reads the writer's
// plain lines in place; every form must give what the line-wise read of
// the same line gives (the line copied whole, then checked as text), and
// leave the reader on the same next line.
#include "measure/model/meas_file_lines.h"

#include "core/util_line_reader.h"
#include "core/util_number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

enum check_kind { INT, NUMBER, EXACT, OPTIONAL, STARTS, SKIP };

struct line_case {
    check_kind kind;
    std::string text; // the line under test, its ending and what follows
};

// The outcome of one check and of the line read after it.
struct outcome {
    bool ok;
    int whole;
    double number;
    std::string value; // what `optional` returned
    bool next;
    std::string next_line;
};

outcome run_check(meas_lines* in, check_kind kind)
{
    outcome o{};
    switch (kind) {
    case INT:
        o.ok = meas_lines__int(in, "count=", &o.whole);
        break;
    case NUMBER:
        o.ok = meas_lines__number(in, "count=", &o.number);
        break;
    case EXACT:
        o.ok = meas_lines__exact(in, "end_points");
        break;
    case OPTIONAL: {
        const char* v = meas_lines__optional(in, "count=", "states=");
        o.ok = v != nullptr;
        o.value = v ? v : "";
        break;
    }
    case STARTS:
        o.ok = meas_lines__starts(in, "count=");
        break;
    case SKIP:
        o.ok = meas_lines__skip(in, "count=");
        break;
    }
    // After a check, putting the line back and reading on must agree too.
    if (o.ok && kind != OPTIONAL && kind != STARTS)
        meas_lines__hold(in);
    o.next = meas_lines__next(in);
    o.next_line = o.next ? in->line : "";
    return o;
}

outcome from_memory(const std::string& text, check_kind kind)
{
    char line[64];
    meas_lines in;
    meas_lines__init_text(&in, text.data(), (int)text.size(), 0, line, sizeof line);
    return run_check(&in, kind);
}

// The line-wise rule itself: the line split off and copied whole, then
// checked as text.
outcome line_wise(const std::string& text, check_kind kind)
{
    char line[64];
    int position = 0;
    outcome o{};
    const bool any = !text.empty();
    util_buffer_line(text.data(), (int)text.size(), &position, line, sizeof line);
    const char* value = any && strncmp(line, "count=", 6) == 0 ? line + 6 : nullptr;
    switch (kind) {
    case INT:
        o.ok = value && util_to_int(value, &o.whole) == 1;
        break;
    case NUMBER:
        o.ok = value && util_parse_number(value, &o.number) == 1;
        break;
    case EXACT:
        o.ok = any && strcmp(line, "end_points") == 0;
        break;
    case OPTIONAL:
        if (!value && any && strncmp(line, "states=", 7) == 0)
            value = line + 7;
        o.ok = value != nullptr;
        o.value = value ? value : "";
        break;
    case STARTS:
    case SKIP:
        o.ok = value != nullptr;
        break;
    }
    // A miss of `optional` puts the line back; so does the hold after a hit,
    // and `starts` never reads the line.
    if ((kind == OPTIONAL && !o.ok) || kind == STARTS)
        position = 0;
    if (o.ok && kind != OPTIONAL)
        position = 0;
    o.next = position < (int)text.size();
    util_buffer_line(text.data(), (int)text.size(), &position, line, sizeof line);
    o.next_line = o.next ? line : "";
    return o;
}

} // namespace

TEST(MeasurementFileLines, InPlaceReadsAgreeWithLineWiseReads)
{
    const line_case cases[] = {
        {INT, "count=12\nnext\n"},        {INT, "count=-7\nnext\n"},
        {INT, "count=0\nnext\n"},         {INT, "count=-0\nnext\n"},
        {INT, "count=007\nnext\n"},       {INT, "count=0x1f\nnext\n"},
        {INT, "count=12 \nnext\n"},       {INT, "count=+5\nnext\n"},
        {INT, "count=123456789\nnext\n"}, {INT, "count=9999999999\nnext\n"},
        {INT, "count=1234567\nnext\n"},   {INT, "count=12345678\nnext\n"},
        {INT, "count=-9080706\nnext\n"},  {INT, "count=5:9;/\nnext\n"},
        {INT, "count=0000000\nnext\n"},   {INT, "count=1234567890123\nnext\n"},
        {INT, "count=12abc\nnext\n"},     {INT, "count=\nnext\n"},
        {INT, "count=-\nnext\n"},         {INT, "coun=12\nnext\n"},
        {INT, "count=12\r\nnext\n"},      {INT, "count=12\n\rnext\n"},
        {INT, "count=12\rnext\n"},        {INT, "count=12"},
        {INT, std::string("count=12\0x\nnext\n", 15)},
        {NUMBER, "count=96\nnext\n"},     {NUMBER, "count=-0\nnext\n"},
        {NUMBER, "count=1.25\nnext\n"},   {NUMBER, "count=-3\nnext\n"},
        {NUMBER, "count=007\nnext\n"},    {NUMBER, "count=5.\nnext\n"},
        {NUMBER, "count=4 \nnext\n"},     {NUMBER, "count=x\nnext\n"},
        {NUMBER, "count=8"},
        {EXACT, "end_points\nnext\n"},    {EXACT, "end_points\r\nnext\n"},
        {EXACT, "end_points"},            {EXACT, "end_points \nnext\n"},
        {EXACT, "end_pointsX\nnext\n"},   {EXACT, "end_point\nnext\n"},
        {EXACT, std::string("end_points\0junk\nnext\n", 21)},
        {OPTIONAL, "count=3\nnext\n"},    {OPTIONAL, "states=4\nnext\n"},
        {OPTIONAL, "colour=1\nnext\n"},   {OPTIONAL, "end_measurement\nnext\n"},
        {OPTIONAL, "sheet_id=2\nnext\n"},
        {STARTS, "count=3\nnext\n"},     {STARTS, "coun=3\nnext\n"},
        {STARTS, "count="},               {STARTS, ""},
        {SKIP, "count=any text\r\nnext\n"}, {SKIP, "count="},
        {SKIP, "colour=1\nnext\n"},      {SKIP, ""},
        // Longer than the line buffer: read on in pieces like any line.
        {SKIP, "count=" + std::string(80, 'x') + "\nnext\n"},
    };
    for (const line_case& c : cases) {
        SCOPED_TRACE(c.text);
        const outcome memory = from_memory(c.text, c.kind);
        const outcome file = line_wise(c.text, c.kind);
        EXPECT_EQ(file.ok, memory.ok);
        if (memory.ok && file.ok) {
            EXPECT_EQ(file.whole, memory.whole);
            EXPECT_EQ(file.number, memory.number);
            EXPECT_EQ(std::signbit(file.number), std::signbit(memory.number));
            EXPECT_EQ(file.value, memory.value);
        }
        EXPECT_EQ(file.next, memory.next);
        EXPECT_EQ(file.next_line, memory.next_line);
    }
}

TEST(MeasurementFileLines, PointLinesInPlace)
{
    struct point_case {
        std::string text;
        bool in_place;
        geom_point point;
    };
    const point_case cases[] = {
        {"12,34\nnext", true, {12, 34}},   {"-1,-1\r\nnext", true, {-1, -1}},
        {"5,6", true, {5, 6}},             {"012,3\nnext", false, {}},
        {"1, 2\nnext", false, {}},         {"1,2 \nnext", false, {}},
        {"7654321,-1234567\nnext", true, {7654321, -1234567}},
        {"98765432,123456789\nnext", true, {98765432, 123456789}},
        {"9,8\n", true, {9, 8}},           {"1:,2\nnext", false, {}},
        {"1,2,3\nnext", false, {}},        {"1234567890,1\nnext", false, {}},
    };
    for (const point_case& c : cases) {
        SCOPED_TRACE(c.text);
        char line[64];
        meas_lines in;
        meas_lines__init_text(&in, c.text.data(), (int)c.text.size(), 0, line, sizeof line);
        geom_point p{-9, -9};
        ASSERT_EQ(c.in_place ? 1 : 0, meas_lines__points_in_place(&in, &p, 1));
        if (!c.in_place) {
            EXPECT_EQ(0, in.position); // left for the line-wise read
            continue;
        }
        EXPECT_EQ(c.point.x, p.x);
        EXPECT_EQ(c.point.y, p.y);
        meas_lines__hold(&in); // back to the point's line
        ASSERT_TRUE(meas_lines__next(&in));
        EXPECT_EQ(c.text.substr(0, c.text.find_first_of("\r\n")), std::string(line));
        EXPECT_EQ(c.text.find("next") != std::string::npos, meas_lines__next(&in));
    }
}

// The numbers of a point line with room after it are read 8 bytes at a
// time, those of a lone one byte by byte: both must agree on every form,
// plain or not.
TEST(MeasurementFileLines, PointLinesReadAlikeWithAndWithoutRoomAfterThem)
{
    unsigned seed = 11;
    auto next = [&seed](int range) {
        seed = seed * 1103515245u + 12345u;
        return (int)((seed >> 8) % (unsigned)range);
    };
    auto number = [&]() {
        std::string text = next(4) == 0 ? "-" : "";
        const int digits = next(10); // 0 to 9
        for (int k = 0; k < digits; k++)
            text += (char)('0' + (k == 0 && next(3) == 0 ? 0 : next(10)));
        return text;
    };
    const char* separators[] = {",", ",", ",", " ", ";", ",-", ", "};
    const char* ends[] = {"\n", "\n", "\r\n", "\r", "\n\r", " \n", "x\n", ",1\n"};
    for (int i = 0; i < 20000; i++) {
        const std::string line = number() + separators[next(7)] + number() + ends[next(8)];
        SCOPED_TRACE(line);
        const std::string alone = line, roomy = line + "next=1\n" + std::string(30, 'z') + "\n";
        char buffer[64];
        meas_lines a, b;
        meas_lines__init_text(&a, alone.data(), (int)alone.size(), 0, buffer, sizeof buffer);
        meas_lines__init_text(&b, roomy.data(), (int)roomy.size(), 0, buffer, sizeof buffer);
        geom_point pa{-9, -9}, pb{-9, -9};
        const int read_a = meas_lines__points_in_place(&a, &pa, 1);
        ASSERT_EQ(read_a, meas_lines__points_in_place(&b, &pb, 1));
        EXPECT_EQ(a.position, b.position);
        EXPECT_EQ(pa.x, pb.x);
        EXPECT_EQ(pa.y, pb.y);
    }
}

TEST(MeasurementFileLines, PointRunsInPlaceStopAtTheFirstOtherLine)
{
    const std::string text = "1,2\n-3,4\r\n5,6\n7, 8\nend_points\n";
    char line[64];
    meas_lines in;
    meas_lines__init_text(&in, text.data(), (int)text.size(), 0, line, sizeof line);
    geom_point points[5] = {};
    ASSERT_EQ(2, meas_lines__points_in_place(&in, points, 2)); // no more than asked
    ASSERT_EQ(1, meas_lines__points_in_place(&in, points + 2, 3)); // up to "7, 8"
    EXPECT_EQ(-3, points[1].x);
    EXPECT_EQ(6, points[2].y);
    meas_lines__hold(&in); // back to the last point read
    ASSERT_TRUE(meas_lines__next(&in));
    EXPECT_STREQ("5,6", line);
    EXPECT_EQ(0, meas_lines__points_in_place(&in, points, 3));
    ASSERT_TRUE(meas_lines__next(&in));
    EXPECT_STREQ("7, 8", line);
}

// A run of point lines read in place, whole lines of the writer's form
// (read 16 bytes at a time) among lines of other forms, stops where the
// line-wise read of the same lines would first refuse one, with every
// point as that read gives it and the last line read as the one put back.
TEST(MeasurementFileLines, PointRunsInPlaceReadAsLineWise)
{
    const char* const lines[] = {
        "1,2",      "6000,5999", "1234567,7654321", "12345678,1", "0,0",   "-1,-1",
        "10,0",     "9,\t1",    "5,6\r",           "7,8\n\r",   "9,10",  "01,2",
        "3,02",     "1234,5678", "+5,1",            "5,+1",       "1,2 ",  "42,42",
    };
    for (size_t first = 0; first < sizeof lines / sizeof *lines; first++) {
        std::string text;
        for (size_t k = first; k < sizeof lines / sizeof *lines; k++)
            text += std::string(lines[k]) + "\n";
        text += "end_points\n" + std::string(20, 'z') + "\n";
        SCOPED_TRACE(text);
        char line[64];
        // The line-wise read: the points each line gives until one is refused.
        meas_lines lw;
        meas_lines__init_text(&lw, text.data(), (int)text.size(), 0, line, sizeof line);
        std::vector<geom_point> wanted;
        int last_start = 0, after = 0;
        for (;;) {
            int x = 0, y = 0;
            const int start = lw.position;
            if (!meas_lines__next(&lw))
                break;
            const char* comma = strchr(line, ',');
            const char* q = line;
            if (!comma || !meas_lines__plain_int(&q, comma, &x) || q != comma)
                break;
            q = comma + 1;
            if (!meas_lines__plain_int(&q, line + strlen(line), &y) || *q)
                break;
            wanted.push_back({x, y});
            last_start = start;
            after = lw.position;
        }
        meas_lines in;
        meas_lines__init_text(&in, text.data(), (int)text.size(), 0, line, sizeof line);
        std::vector<geom_point> got(sizeof lines / sizeof *lines);
        const int read = meas_lines__points_in_place(&in, got.data(), (int)got.size());
        ASSERT_EQ((int)wanted.size(), read);
        for (int k = 0; k < read; k++) {
            EXPECT_EQ(wanted[k].x, got[k].x) << k;
            EXPECT_EQ(wanted[k].y, got[k].y) << k;
        }
        if (read > 0) {
            EXPECT_EQ(after, in.position);
            EXPECT_EQ(last_start, in.line_start);
        }
    }
}

TEST(MeasurementFileLines, UnsignedLinesInPlaceAllOrNothing)
{
    struct lines_case {
        std::string text;
        bool passed;
        int a, b;
    };
    const lines_case cases[] = {
        {"a=1\nbb=20\nnext\n", true, 1, 20},
        {"a=1\r\nbb=0\r\nnext\r\n", true, 1, 0},
        {"a=7654321\nbb=123456789\n", true, 7654321, 123456789},
        {"a=1\nbb=2", true, 1, 2}, // the text's end ends the last line
        {"a=-1\nbb=2\nnext\n", false, 0, 0},
        {"a=1\nbb=-0\nnext\n", false, 0, 0},
        {"a=01\nbb=2\nnext\n", false, 0, 0},
        {"a=1\nbb=2.5\nnext\n", false, 0, 0},
        {"a=1\nbb= 2\nnext\n", false, 0, 0},
        {"a=1\nbb=1234567890\nnext\n", false, 0, 0},
        {"bb=2\na=1\nnext\n", false, 0, 0},
        {"a=1\n", false, 0, 0},
    };
    const char* const keys[] = {"a=", "bb="};
    for (const lines_case& c : cases) {
        SCOPED_TRACE(c.text);
        char line[64];
        meas_lines in;
        meas_lines__init_text(&in, c.text.data(), (int)c.text.size(), 0, line, sizeof line);
        int values[2] = {-9, -9};
        ASSERT_EQ(c.passed, meas_lines__unsigned_lines_in_place(&in, keys, 2, values));
        if (!c.passed) {
            EXPECT_EQ(0, in.position); // left for the line-wise read
            continue;
        }
        EXPECT_EQ(c.a, values[0]);
        EXPECT_EQ(c.b, values[1]);
        meas_lines__hold(&in); // the last line passed is the one put back
        int again = -9;
        EXPECT_TRUE(meas_lines__int(&in, "bb=", &again));
        EXPECT_EQ(c.b, again);
        EXPECT_EQ(c.text.find("next") != std::string::npos, meas_lines__exact(&in, "next"));
    }
}

TEST(MeasurementFileLines, ValuesInPlaceOnlyOfLinesCopiedWhole)
{
    struct value_case {
        std::string text;
        const char* value; // null: left for the line-wise read
    };
    const std::string long_value(70, 'v'); // the line no longer fits the buffer
    const value_case cases[] = {
        {"tool=Count\nnext\n", "Count"},
        {"tool=Count\r\nnext\n", "Count"},
        {"tool=\nnext\n", ""},
        {"tool=Line", "Line"},
        {std::string("tool=Line\0z\nnext\n", 17), "Line\0z"},
        {"tools=Count\nnext\n", nullptr},
        {"tool=" + long_value.substr(0, 59) + "\nnext\n", nullptr},
    };
    for (const value_case& c : cases) {
        SCOPED_TRACE(c.text);
        char line[64];
        meas_lines in;
        meas_lines__init_text(&in, c.text.data(), (int)c.text.size(), 0, line, sizeof line);
        int length = -1;
        const char* value = meas_lines__value_in_place(&in, "tool=", &length);
        if (!c.value) {
            EXPECT_EQ(nullptr, value);
            EXPECT_EQ(0, in.position);
            continue;
        }
        ASSERT_NE(nullptr, value);
        const std::string expected = c.text.substr(5, c.text.find_first_of("\r\n") - 5);
        EXPECT_EQ(expected, std::string(value, (size_t)length));
        EXPECT_EQ(c.text.find("next") != std::string::npos, meas_lines__exact(&in, "next"));
    }
}

TEST(MeasurementFileLines, LiteralLinesInPlace)
{
    struct lines_case {
        std::string text;
        bool passed;
    };
    const lines_case cases[] = {
        {"a=0\nend\nnext\n", true},
        {"a=0\nend\n", true},
        {"a=0\nend\n\rnext\n", false}, // "\n\r" is one line end: left to the line-wise read
        {"a=0\r\nend\nnext\n", false},
        {"a=0\nend", false},
        {"a=1\nend\nnext\n", false},
    };
    for (const lines_case& c : cases) {
        SCOPED_TRACE(c.text);
        char line[64];
        meas_lines in;
        meas_lines__init_text(&in, c.text.data(), (int)c.text.size(), 0, line, sizeof line);
        ASSERT_EQ(c.passed, meas_lines__lines_in_place(&in, "a=0\nend\n"));
        if (!c.passed) {
            EXPECT_EQ(0, in.position);
            continue;
        }
        meas_lines__hold(&in); // the last line passed is the one put back
        EXPECT_TRUE(meas_lines__exact(&in, "end"));
        EXPECT_EQ(c.text.find("next") != std::string::npos, meas_lines__exact(&in, "next"));
    }
}
