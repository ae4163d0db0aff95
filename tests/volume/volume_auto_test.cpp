// Auto-Type's core: the OCR output reader, the word fixes, the pixel
// operations, the regions and the margin offsets.
#include "volume/volume_auto.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const std::string TSV_HEADER =
    "level\tpage_num\tblock_num\tpar_num\tline_num\tword_num\tleft\ttop\twidth\theight\tconf\ttext\n";

// A word row of the engine's output.
std::string word(int page, int line, int left, int width, const char* conf, const char* text)
{
    return "5\t" + std::to_string(page) + "\t1\t1\t" + std::to_string(line) + "\t1\t" +
           std::to_string(left) + "\t10\t" + std::to_string(width) + "\t30\t" + conf + "\t" +
           text + "\n";
}

// The page row every image gets, words or not.
std::string page_row(int page)
{
    return "1\t" + std::to_string(page) + "\t0\t0\t0\t0\t0\t0\t400\t200\t-1\t\n";
}

struct tsv_result {
    bool ok;
    std::vector<ocr_line_text> records;
};

tsv_result read(const std::string& text, bool join, int expected)
{
    ocr_line_text* out = reinterpret_cast<ocr_line_text*>(1);
    tsv_result r;
    r.ok = volume_auto__read_tsv_text(text.data(), (long long)text.size(), join, &out, expected);
    if (r.ok)
        r.records.assign(out, out + expected);
    else
        EXPECT_EQ(nullptr, out) << "a failed read hands back no records";
    free(out);
    return r;
}

} // namespace

TEST(OcrOutput, ReadsOneRecordPerPageWithMeanConfidence)
{
    std::string tsv = TSV_HEADER + page_row(1) + word(1, 1, 10, 80, "96.5", "A-101") + page_row(2) +
                      word(2, 1, 10, 100, "90.2", "FLOOR") + word(2, 1, 130, 80, "80.9", "PLAN");
    tsv_result r = read(tsv, false, 2);
    ASSERT_TRUE(r.ok);
    EXPECT_STREQ("A-101", r.records[0].text);
    EXPECT_DOUBLE_EQ(96, r.records[0].confidence) << "a real confidence is truncated";
    EXPECT_STREQ("FLOOR PLAN", r.records[1].text);
    EXPECT_DOUBLE_EQ(85, r.records[1].confidence);
}

TEST(OcrOutput, PlacesEachPageByItsNumber)
{
    // The middle image held no words: only its page row. Its record is
    // empty and the third page's words stay on the third record.
    std::string tsv = TSV_HEADER + page_row(1) + word(1, 1, 0, 50, "91", "A1") + page_row(2) +
                      page_row(3) + word(3, 1, 0, 50, "88", "A3");
    tsv_result r = read(tsv, false, 3);
    ASSERT_TRUE(r.ok);
    EXPECT_STREQ("A1", r.records[0].text);
    EXPECT_STREQ("", r.records[1].text);
    EXPECT_DOUBLE_EQ(0, r.records[1].confidence);
    EXPECT_STREQ("A3", r.records[2].text);
}

TEST(OcrOutput, RefusesWrongHeadersAndPageCounts)
{
    std::string one = page_row(1) + word(1, 1, 0, 50, "91", "A1");
    struct {
        const char* name;
        std::string text;
        int expected;
    } cases[] = {
        {"no header", one, 1},
        {"header with a blank", "level page_num\n" + one, 1},
        {"header only", TSV_HEADER, 1},
        {"empty", "", 1},
        {"a page missing at the end", TSV_HEADER + one, 2},
        {"a page beyond the list", TSV_HEADER + one + page_row(2), 1},
        {"page 0", TSV_HEADER + page_row(0), 1},
        {"a negative page", TSV_HEADER + page_row(-3), 1},
        {"count 0", TSV_HEADER + one, 0},
        {"a negative count", TSV_HEADER + one, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(read(c.text, false, c.expected).ok);
    }
    EXPECT_TRUE(read(TSV_HEADER + one, false, 1).ok);
    // Windows line ends are accepted.
    std::string crlf = TSV_HEADER.substr(0, TSV_HEADER.size() - 1) + "\r\n" + page_row(1);
    EXPECT_TRUE(read(crlf, false, 1).ok);
}

TEST(OcrOutput, JoinsCloseWordsOfOneLineOnlyWhenAsked)
{
    struct {
        const char* name;
        int second_line, second_left;
        bool join;
        const char* expected;
    } cases[] = {
        // two words of 2 characters, 20 pixels wide: gap 3 / char width 10
        {"gap 0.3, joined", 1, 23, true, "ABCD"},
        {"gap 0.3, not asked", 1, 23, false, "AB CD"},
        {"gap 0.4", 1, 24, true, "AB CD"},
        {"another line", 2, 23, true, "AB CD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string tsv = TSV_HEADER + page_row(1) + word(1, 1, 0, 20, "90", "AB") +
                          word(1, c.second_line, c.second_left, 20, "90", "CD");
        tsv_result r = read(tsv, c.join, 1);
        ASSERT_TRUE(r.ok);
        EXPECT_STREQ(c.expected, r.records[0].text);
    }
    // A row without text between them breaks the chain.
    std::string broken = TSV_HEADER + page_row(1) + word(1, 1, 0, 20, "90", "AB") +
                         "4\t1\t1\t1\t1\t0\t0\t0\t50\t30\t-1\t\n" + word(1, 1, 23, 20, "90", "CD");
    EXPECT_STREQ("AB CD", read(broken, true, 1).records[0].text);
}

TEST(OcrOutput, CutsLongTextAtACharacterBoundary)
{
    // 999 bytes of "a" then "é" (2 bytes): the cut at 1000 must drop the
    // whole character, not keep half of it.
    std::string long_word(997, 'a');
    std::string tsv = TSV_HEADER + page_row(1) + word(1, 1, 0, 10, "90", "a") +
                      word(1, 1, 100, 10, "90", (long_word + "é").c_str());
    tsv_result r = read(tsv, false, 1);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(999u, strlen(r.records[0].text));
    EXPECT_EQ('a', r.records[0].text[998]);
}

TEST(OcrOutput, SurvivesGarbage)
{
    // Fields out of range, missing columns and binary bytes: refused or
    // read, never a crash (the fuzz target goes further).
    const char* lines[] = {
        "5\t1\t1\t1\t1\t1\t99999999999999999999\t0\t-99999999999\t0\t1e308\tX\n",
        "5\t1\n",
        "\t\t\t\t\n",
        "5\t1\t1\t1\t1\t1\t-5\t0\t0\t0\tnan\tY\n",
        "5\t1\t1\t1\t1\t1\t0\t0\t0\t0\t0\t\xff\xfe\n",
    };
    std::string tsv = TSV_HEADER;
    for (const char* l : lines)
        tsv += l;
    tsv_result r = read(tsv, true, 1);
    EXPECT_TRUE(r.ok);
}

TEST(OcrWords, FixesConfusionsAndCase)
{
    struct {
        const char* in;
        bool first;
        const char* out;
    } cases[] = {
        {"0ffice", false, "Office"}, {"1o5", false, "105"},      {"5tair", false, "Stair"},
        {"A5", false, "As"},         {"A15", false, "A15"},      {"Of", true, "Of"},
        {"Of", false, "of"},         {"And", false, "and"},      {"Hvac", false, "HVAC"},
        {"Hvacs", false, "Hvacs"},   {"Oo", false, "00"},        {"A+oo", false, "A+00"},
        {"01", false, "01"},         {"F00", false, "Foo"},      {"Iii", false, "III"},
        {"S.w.", false, "S.W."},     {"'a'", false, "'A'"},      {"555", false, "555"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        char w[32];
        strcpy(w, c.in);
        volume_auto__fix_word_case(w, (int)strlen(w), c.first);
        EXPECT_STREQ(c.out, w);
    }
    char one[] = "0";
    volume_auto__fix_word_case(one, 1, false);
    EXPECT_STREQ("0", one) << "a word of one character is left";
    EXPECT_TRUE(volume_auto__starts_with("Hvac", "Hvac", 4));
    EXPECT_FALSE(volume_auto__starts_with("Hvacs", "Hvac", 5));
    EXPECT_FALSE(volume_auto__starts_with("Hva", "Hvac", 3));
}

namespace {

// A w x h buffer, white, with the listed pixels black.
std::vector<unsigned char> buffer(int w, int h, std::initializer_list<std::pair<int, int>> black)
{
    std::vector<unsigned char> b((size_t)w * h * 3, 255);
    for (auto p : black)
        memset(&b[((size_t)p.second * w + p.first) * 3], 0, 3);
    return b;
}

bool is_black(const std::vector<unsigned char>& b, int w, int x, int y)
{
    return b[((size_t)y * w + x) * 3] == 0;
}

} // namespace

TEST(OcrPixels, RemovesOnlyIsolatedInnerSpecks)
{
    auto b = buffer(7, 5, {{2, 2}, {0, 0}, {4, 1}, {5, 1}});
    volume_auto__remove_specks(b.data(), 7, 5);
    EXPECT_FALSE(is_black(b, 7, 2, 2));
    EXPECT_TRUE(is_black(b, 7, 0, 0)) << "edge pixels are not looked at";
    EXPECT_TRUE(is_black(b, 7, 5, 1)) << "a pixel with a black neighbour stays";
    EXPECT_EQ(3, volume_auto__count_black(7, 5, b.data()));
}

TEST(OcrPixels, ScalesKeepingDarkOrLightPixels)
{
    // 4 x 4 with one dark pixel at (3, 3): halved, it lands on (1, 1).
    auto source = buffer(4, 4, {{3, 3}});
    std::vector<unsigned char> target(2 * 2 * 3, 7);
    volume_auto__scale_to_mono(source.data(), 4, 4, target.data(), 2, 2, 0.5);
    EXPECT_EQ(1, volume_auto__count_black(2, 2, target.data()));
    EXPECT_TRUE(is_black(target, 2, 1, 1));
    // Inverted: black background, light pixels paint white.
    volume_auto__scale_to_mono_inverted(source.data(), 4, 4, target.data(), 2, 2, 0.5, 0.5);
    EXPECT_EQ(0, volume_auto__count_black(2, 2, target.data()));
    // A scale past the target is held at its last pixel.
    volume_auto__scale_to_mono(source.data(), 4, 4, target.data(), 2, 2, 3.0);
    EXPECT_TRUE(is_black(target, 2, 1, 1));
}

TEST(OcrPixels, EmptyAndTinyBuffersAreHarmless)
{
    // Sizes of 0 and 1 in every operation: nothing written outside the
    // buffers (the sanitizer build checks this run).
    unsigned char one[3] = {0, 0, 0}, other[3] = {9, 9, 9};
    std::vector<unsigned char> none;
    for (int size : {0, 1}) {
        SCOPED_TRACE(size);
        unsigned char* b = size ? other : none.data();
        volume_auto__remove_specks(b, size, size);
        volume_auto__scale_to_mono(one, 1, 1, b, size, size, 0.0);
        volume_auto__scale_to_mono_inverted(one, 1, 1, b, size, size, 0.0, 0.0);
        volume_auto__binarize(b, size, size);
        EXPECT_GE(volume_auto__mono_threshold(b, size, size), 50);
        volume_auto__copy_row(0, 0, size, one, size, b);
        volume_auto__copy_rotated(0, 0, size, size, one, size, size, b);
    }
    EXPECT_EQ(0, volume_auto__count_black(0, 5, one));
    EXPECT_EQ(100, volume_auto__mono_threshold(nullptr, 3, 3));
}

TEST(OcrPixels, ThresholdAndBinarize)
{
    // Mostly white with 10 % mid-grey (brightness 125): the grey is below
    // the threshold and turns black.
    const int w = 10, h = 10;
    std::vector<unsigned char> b((size_t)w * h * 3, 255);
    for (int i = 0; i < 10; ++i)
        memset(&b[(size_t)i * 3], 125, 3);
    int t = volume_auto__mono_threshold(b.data(), w, h);
    EXPECT_GE(t, 125);
    EXPECT_LE(t, 225);
    volume_auto__binarize(b.data(), w, h);
    EXPECT_EQ(10, volume_auto__count_black(w, h, b.data()));
}

TEST(OcrPixels, ShearHelpersShiftRowsAndColumns)
{
    // 3 x 2 source, row 1 black; copied into a 5 x 2 target at shift 3
    // only two pixels fit.
    auto source = buffer(3, 2, {{0, 1}, {1, 1}, {2, 1}});
    auto target = buffer(5, 2, {});
    volume_auto__copy_row(1, 3, 3, source.data(), 5, target.data());
    EXPECT_EQ(2, volume_auto__count_black(5, 2, target.data()));
    EXPECT_TRUE(is_black(target, 5, 4, 1));
    // Column 0 of a 2 x 2 source with its bottom black, into a 2 x 4
    // target with shift 1: the bottom pixel lands on row 2.
    auto column = buffer(2, 2, {{0, 1}});
    auto tall = buffer(2, 4, {});
    volume_auto__copy_rotated(0, 1, 2, 2, column.data(), 2, 4, tall.data());
    EXPECT_TRUE(is_black(tall, 2, 0, 2));
    EXPECT_EQ(1, volume_auto__count_black(2, 4, tall.data()));
}

TEST(OcrMargins, FindsTheEdgeOfAProfile)
{
    std::vector<double> flat(40, 0.1), step(40, 0.0), short_profile(19, 1.0);
    for (int i = 30; i < 40; ++i)
        step[(size_t)i] = 1.0;
    EXPECT_EQ(19, volume_auto__find_margin_edge(short_profile.data(), 19));
    EXPECT_EQ(40, volume_auto__find_margin_edge(flat.data(), 40));
    // The mean of five rises by 0.2 (>= 0.18) as soon as one row is dark.
    EXPECT_EQ(30, volume_auto__find_margin_edge(step.data(), 40));
}

TEST(OcrMargins, OffsetsFollowTheSheetsRotation)
{
    const double reference[2] = {0.5, 0.25}, margin[2] = {0.75, 1.0};
    struct {
        int rotation;
        double x, y;
    } cases[] = {
        {0, -0.25, -0.75}, {1, -0.75, 0.25}, {2, 0.25, 0.75}, {3, 0.75, -0.25},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rotation);
        double offset[2] = {9, 9};
        ASSERT_TRUE(volume_auto__margin_offset(c.rotation, reference, margin, offset));
        EXPECT_DOUBLE_EQ(c.x, offset[0]);
        EXPECT_DOUBLE_EQ(c.y, offset[1]);
    }
    double offset[2] = {9, 9};
    EXPECT_FALSE(volume_auto__margin_offset(4, reference, margin, offset));
    EXPECT_EQ(9, offset[0]);
}
