// The search pattern, the scanner and the choice of the page to show, on
// words files written here, and find_search_sheets through the window's
// recording double.
#include "core/records/session_info.h"
#include "core/records/vector.h"
#include "core/records/view.h"
#include "tests/ui/documents/documents_fixture.h"
#include "ui/documents/find_scan.h"
#include "ui/documents/find_search.h"
#include "ui/documents/find_show.h"
#include "ui/documents/find_steps.h"
#include "volume/volume_sheet_set.h"

#include <cmath>
#include <cstdlib>

namespace {

// What the sheet-setting double saw, and what it answers.
struct sheet_set_record {
    int calls = 0;
    int index = -1;
    double zoom = 0;
    int answer = 1;
    int refreshes = 0;
    int pans = 0;
    int pan_dx = 0, pan_dy = 0;
} sheet_set;

// A words file: one "p" line per page, each word's characters as "c"
// lines with boxes 10 pixels wide on a row, "s" between words, then "end".
// Pages are given as texts whose words are separated by blanks.
std::string words_file(const std::vector<std::string>& pages)
{
    std::string out;
    for (size_t p = 0; p < pages.size(); p++) {
        out += "p" + std::to_string(p + 1) + "\n";
        int x = 100;
        for (char c : pages[p]) {
            if (c == ' ') {
                out += "s\n";
                x += 10;
                continue;
            }
            out += std::string("c ") + c + "  " + std::to_string(x) + ",50,10,20\n";
            x += 10;
        }
        out += "s\n";
    }
    return out + "end\n";
}

struct search_result {
    int show;
    int total;
    std::vector<int> numbers;  // first and last hit number on the page shown
    int prior;
    int last_page;
    int page_hits;
};

search_result search(const std::string& words, const std::string& text, int start)
{
    frame_info frame = {};
    vector vec = {};
    frame.find_start_page = start;
    search_result r;
    r.show = find_search_text(&frame, &vec, words.c_str(), (int32_t)words.size(), text.c_str());
    r.total = frame.find_total_hits;
    r.numbers = {vec.find_first_hit, frame.find_last_on_page};
    r.prior = frame.find_prior_page;
    r.last_page = frame.find_last_hit_page;
    r.page_hits = vec.find_hit_count;
    EXPECT_EQ(vec.find_current_hit, vec.find_first_hit);
    free(vec.find_hits);
    return r;
}

std::string pattern_of(const char* text)
{
    char pattern[FIND_PATTERN_MAX + 1];
    int n = find_make_pattern(text, pattern);
    EXPECT_EQ(n, (int)strlen(pattern));
    return pattern;
}

TEST(FindPattern, LettersLowerDigitsKeptOtherRunsOneBlank)
{
    EXPECT_EQ(pattern_of("Hello, World!"), "hello world ");
    EXPECT_EQ(pattern_of("A-3"), "a 3");
    EXPECT_EQ(pattern_of("--x--"), " x ");
    EXPECT_EQ(pattern_of("caf\xc3\xa9 bar"), "caf bar");
    EXPECT_EQ(pattern_of(std::string(150, 'Q').c_str()), std::string(100, 'q'));
}

TEST(FindScan, CasesOfMatching)
{
    struct scan_case {
        const char* name;
        std::vector<std::string> pages;
        const char* text;
        int hits;
    };
    const scan_case cases[] = {
        {"a trailing blank needs a separator after the word", {"hello world"}, "Hello, World!",
         1},
        {"a trailing blank and text running on", {"hello worlds"}, "Hello, World!", 0},
        {"A-3 across separators, either case", {"a - 3 A 3 A-3"}, "A-3", 3},
        {"a3 is not a, separator, 3", {"a 3"}, "a3", 0},
        {"a mismatch restarts at the next character", {"aab"}, "ab", 0},
        {"runs of separators count once", {"plan  ,  view"}, "plan view", 1},
        {"no hits across a page line", {"north", "wall"}, "north wall", 0},
        {"several hits on a page", {"door door door"}, "door", 3},
    };
    for (const scan_case& c : cases) {
        std::string words = words_file(c.pages);
        char pattern[FIND_PATTERN_MAX + 1];
        int n = find_make_pattern(c.text, pattern);
        EXPECT_EQ(find_scan(words.c_str(), (int32_t)words.size(), pattern, n, nullptr, nullptr),
                  c.hits)
            << c.name;
    }
}

bool keep_hit(void* context, int, int, const find_hit& hit)
{
    static_cast<std::vector<find_hit>*>(context)->push_back(hit);
    return true;
}

TEST(FindScan, MalformedLinesEndTheScanOrAreReadInsideTheirLine)
{
    // A "c" line cut short gives its character a box of zeros, never one
    // read from the next line's numbers.
    std::string words = "p1\nc a  1,1,1,1\nc b\n99,99,99,99\ns\n";
    char pattern[FIND_PATTERN_MAX + 1];
    int n = find_make_pattern("ab", pattern);
    std::vector<find_hit> hits;
    EXPECT_EQ(find_scan(words.c_str(), (int32_t)words.size(), pattern, n, keep_hit, &hits), 1);
    ASSERT_EQ(hits.size(), 1u);
    ASSERT_EQ(hits[0].rect_count, 1);
    EXPECT_EQ(hits[0].rects[0].left, 0);
    EXPECT_EQ(hits[0].rects[0].width, 2);
    EXPECT_EQ(hits[0].rects[0].height, 2);
    // Found by fuzzing: coordinates beyond any page are joined in bounded
    // whole steps, never converted out of range.
    hits.clear();
    std::string huge = "p1\nc a  1e300,-1e300,1e27,5\nc b  20,10,5,1e300\ns\n";
    EXPECT_EQ(find_scan(huge.c_str(), (int32_t)huge.size(), pattern, n, keep_hit, &hits), 1);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_TRUE(std::isfinite(hits[0].rects[0].left + hits[0].rects[0].width +
                              hits[0].rects[0].top + hits[0].rects[0].height));
    // A long line ends the scan, and so does a last line without its line
    // feed.
    n = find_make_pattern("x!", pattern);
    std::string long_line = "p1\nc x  " + std::string(120, '1') + "\ns\nc x  1,1,1,1\ns\n";
    EXPECT_EQ(find_scan(long_line.c_str(), (int32_t)long_line.size(), pattern, n, nullptr,
                        nullptr),
              0);
    std::string unended = "p1\nc x  1,1,1,1\ns";
    EXPECT_EQ(find_scan(unended.c_str(), (int32_t)unended.size(), pattern, n, nullptr, nullptr),
              0);
    unended += "\n";
    EXPECT_EQ(find_scan(unended.c_str(), (int32_t)unended.size(), pattern, n, nullptr, nullptr),
              1);
}

TEST(FindSearch, HitBoxesJoinTheCharactersOfEachWordAndKeepTenWords)
{
    std::string words = words_file({"new door here"});
    frame_info frame = {};
    vector vec = {};
    frame.find_start_page = 1;
    find_search_text(&frame, &vec, words.c_str(), (int32_t)words.size(), "new door");
    ASSERT_EQ(vec.find_hit_count, 1);
    ASSERT_EQ(vec.find_hits[0].rect_count, 2);
    const find_rect& door = vec.find_hits[0].rects[1];
    EXPECT_EQ(door.left, 140);
    EXPECT_EQ(door.width, 40);
    EXPECT_EQ(door.top, 50);
    EXPECT_EQ(door.height, 20);

    std::string twelve = "a b c d e f g h i j k l";
    words = words_file({twelve});
    find_search_text(&frame, &vec, words.c_str(), (int32_t)words.size(), twelve.c_str());
    ASSERT_EQ(vec.find_hit_count, 1);
    EXPECT_EQ(vec.find_hits[0].rect_count, 10);
    EXPECT_EQ(vec.find_hits[0].rects[9].left, 100 + 9 * 20);
    free(vec.find_hits);
}

TEST(FindSearch, ThePageToShowWrapsAndNumbersCountTheWholeText)
{
    std::vector<std::string> pages(12, "nothing here");
    pages[2] = "valve valve";  // page 3: hits 1 and 2
    pages[8] = "valve";        // page 9: hit 3
    std::string words = words_file(pages);

    search_result from5 = search(words, "valve", 5);
    EXPECT_EQ(from5.show, 9);
    EXPECT_EQ(from5.total, 3);
    EXPECT_EQ(from5.prior, 3);
    EXPECT_EQ(from5.numbers, (std::vector<int>{3, 3}));
    EXPECT_EQ(from5.last_page, 9);

    search_result from10 = search(words, "valve", 10);
    EXPECT_EQ(from10.show, 3);
    EXPECT_EQ(from10.numbers, (std::vector<int>{1, 2}));
    EXPECT_EQ(from10.page_hits, 2);
    EXPECT_EQ(from10.total, 3);

    // Found by fuzzing: words before the first page line are page 0, and
    // a wrap to them once left hits counted but none taken.
    search_result page0 = search("c v  1,1,1,1\np3\nend\n", "v", 1);
    EXPECT_EQ(page0.show, 0);
    EXPECT_EQ(page0.total, 1);
    EXPECT_EQ(page0.numbers, (std::vector<int>{1, 1}));
    EXPECT_EQ(page0.page_hits, 1);
    // From page 0 those hits are taken once, not again by a wrap.
    search_result from0 = search("c v  1,1,1,1\ns\nc v  1,1,1,1\ns\np3\nend\n", "v", 0);
    EXPECT_EQ(from0.show, 0);
    EXPECT_EQ(from0.total, 2);
    EXPECT_EQ(from0.page_hits, 2);

    for (const char* empty : {"", " "}) {
        search_result none = search(words, empty, 4);
        EXPECT_EQ(none.show, 4) << empty;
        EXPECT_EQ(none.total, 0) << empty;
        EXPECT_EQ(none.numbers, (std::vector<int>{0, 0})) << empty;
        EXPECT_EQ(none.prior, 0) << empty;
    }
    // A pattern of 150 letters is cut to 100 and still searched.
    std::string long_word(150, 'z');
    EXPECT_EQ(search(words_file({long_word}), long_word, 1).total, 1);
}

TEST(FindSearch, StatusTexts)
{
    char text[32];
    find_status_text(5, 2, "door", text, sizeof text);
    EXPECT_STREQ(text, "2 of 5");
    find_status_text(0, 0, "door", text, sizeof text);
    EXPECT_STREQ(text, "0 hits");
    find_status_text(0, 0, " ", text, sizeof text);
    EXPECT_STREQ(text, "");
}

struct FindSearchSheets : documents_fixture {
    std::unique_ptr<frame_info> frame{new frame_info()};
    std::unique_ptr<view> v{new view()};
    std::unique_ptr<vector> vec{new vector()};
    std::string words;

    void SetUp() override
    {
        documents_fixture::SetUp();
        sheet_set = sheet_set_record();
        std::vector<std::string> pages(6, "blank page");
        pages[0] = "valve";
        pages[3] = "valve valve";
        words = words_file(pages);
        frame->pdf_words = const_cast<char*>(words.c_str());
        frame->pdf_words_len = (int32_t)words.size();
        v->xform.zoom = 0.25;
        v->sheet_index = 1;
        frame->find_start_page = 2;
    }

    void TearDown() override
    {
        frame->pdf_words = nullptr;
        free(vec->find_hits);
        documents_fixture::TearDown();
    }
};

TEST_F(FindSearchSheets, AnotherPageIsMadeCurrentWithTheViewsZoomAndTheWindowReopened)
{
    bridge_recorder_documents().find_text = "Valve";
    find_search_sheets(session.get(), frame.get(), v.get(), vec.get(), nullptr);
    EXPECT_STREQ(session->find_last_text, "Valve");
    EXPECT_EQ(bridge_recorder_documents().find_status, "2 of 3");
    EXPECT_TRUE(bridge_recorder_documents().steps_enabled);
    EXPECT_EQ(sheet_set.calls, 1);
    EXPECT_EQ(sheet_set.index, 3);
    EXPECT_EQ(sheet_set.zoom, 0.25);
    EXPECT_EQ(bridge_recorder_documents().reopens, 1);

    // A sheet that cannot be shown ends the search there: no reopening, no
    // loop.
    sheet_set.answer = 0;
    find_search_sheets(session.get(), frame.get(), v.get(), vec.get(), nullptr);
    EXPECT_EQ(sheet_set.calls, 2);
    EXPECT_EQ(bridge_recorder_documents().reopens, 1);
}

TEST_F(FindSearchSheets, APdfPageSheetOrTheShownPageStaysAndNothingFoundDisablesTheSteps)
{
    bridge_recorder_documents().find_text = "valve";
    frame->sheet_pdf = 1;
    find_search_sheets(session.get(), frame.get(), v.get(), vec.get(), nullptr);
    EXPECT_EQ(sheet_set.calls, 0);
    EXPECT_EQ(sheet_set.refreshes, 1);
    EXPECT_EQ(bridge_recorder_documents().reopens, 0);

    frame->sheet_pdf = 0;
    bridge_recorder_documents().find_text = "pump";
    find_search_sheets(session.get(), frame.get(), v.get(), vec.get(), nullptr);
    EXPECT_EQ(bridge_recorder_documents().find_status, "0 hits");
    EXPECT_FALSE(bridge_recorder_documents().steps_enabled);
    // The start page is the shown sheet: refreshed, not set again.
    EXPECT_EQ(sheet_set.calls, 0);
    EXPECT_EQ(sheet_set.refreshes, 2);
    // The last text is kept to 119 bytes, cut at a character boundary.
    bridge_recorder_documents().find_text = std::string(118, 'a') + "\xc3\xa9";
    find_search_sheets(session.get(), frame.get(), v.get(), vec.get(), nullptr);
    EXPECT_EQ(std::string(session->find_last_text), std::string(118, 'a'));
}

// Hits on pages 3 and 9 of 12 (one on page 3, two on page 9), shown from
// the sheet of page `page`: the steps as the window's buttons run them.
struct FindSteps : FindSearchSheets {
    void show_from(int page)
    {
        std::vector<std::string> pages(12, "general notes");
        pages[2] = "valve schedule";
        pages[8] = "valve schedule and valve schedule";
        words = words_file(pages);
        frame->pdf_words = const_cast<char*>(words.c_str());
        frame->pdf_words_len = (int32_t)words.size();
        bridge_recorder_documents().find_text = "Valve Schedule";
        at_page(page);
    }

    // The sheet of `page` shown and searched again, as the reopened window
    // does after a move.
    void at_page(int page)
    {
        v->sheet_index = page - 1;
        frame->find_start_page = page;
        find_search_sheets(session.get(), frame.get(), v.get(), vec.get(), nullptr);
    }

    // Follows a step's move to another sheet the way the real window does.
    void follow(int calls_before)
    {
        if (sheet_set.calls > calls_before)
            at_page(sheet_set.index + 1);
    }

    std::string status() { return bridge_recorder_documents().find_status; }
};

TEST_F(FindSteps, NextAndPriorCrossPagesAndWrapRoundTheText)
{
    show_from(5);
    // From page 5 the first page with hits is 9; page 3 is the prior page.
    EXPECT_EQ(sheet_set.index, 8);
    follow(0);
    EXPECT_EQ(frame->find_prior_page, 3);
    EXPECT_EQ(status(), "2 of 3");

    int calls = sheet_set.calls;
    find_next(session.get(), frame.get(), v.get(), vec.get(), nullptr);
    EXPECT_EQ(sheet_set.calls, calls); // the same page
    EXPECT_EQ(status(), "3 of 3");

    // Next on the last hit of the text wraps to page 3.
    find_next(session.get(), frame.get(), v.get(), vec.get(), nullptr);
    EXPECT_EQ(sheet_set.calls, calls + 1);
    EXPECT_EQ(sheet_set.index, 2);
    follow(calls);
    EXPECT_EQ(status(), "1 of 3");

    // Prior on hit 1 goes to the last hit of the whole text.
    calls = sheet_set.calls;
    find_prior(session.get(), frame.get(), v.get(), vec.get(), nullptr);
    EXPECT_EQ(sheet_set.index, 8);
    follow(calls);
    EXPECT_EQ(frame->find_last_on_page, 3);

    // Prior from the first hit of page 9 goes to the last hit of page 3.
    vec->find_current_hit = vec->find_first_hit;
    calls = sheet_set.calls;
    find_prior(session.get(), frame.get(), v.get(), vec.get(), nullptr);
    EXPECT_EQ(sheet_set.calls, calls + 1);
    EXPECT_EQ(sheet_set.index, 2);
    EXPECT_EQ(vec->find_current_hit, 1);
}

TEST_F(FindSteps, APdfPageSheetStepsRoundItsOwnPage)
{
    // The sheet's own one-page text, shown as the sixth sheet of a volume.
    words = words_file({"door and door"});
    frame->pdf_words = const_cast<char*>(words.c_str());
    frame->pdf_words_len = (int32_t)words.size();
    frame->sheet_pdf = 1;
    bridge_recorder_documents().find_text = "door";
    at_page(6);
    EXPECT_EQ(status(), "1 of 2");
    find_next(session.get(), frame.get(), v.get(), vec.get(), nullptr);
    EXPECT_EQ(status(), "2 of 2");
    find_next(session.get(), frame.get(), v.get(), vec.get(), nullptr);
    EXPECT_EQ(status(), "1 of 2");
    find_prior(session.get(), frame.get(), v.get(), vec.get(), nullptr);
    EXPECT_EQ(status(), "2 of 2");
    EXPECT_EQ(sheet_set.calls, 0);
    // No hits: the steps do nothing.
    bridge_recorder_documents().find_text = "window";
    at_page(6);
    find_next(session.get(), frame.get(), v.get(), vec.get(), nullptr);
    find_prior(session.get(), frame.get(), v.get(), vec.get(), nullptr);
    EXPECT_EQ(status(), "0 hits");
}

TEST(FindShowHit, TheAreaKeptInViewAndHowFarTheViewMoves)
{
    find_hit hit = {};
    hit.rect_count = 1;
    hit.rects[0] = find_rect{8, 10.2, 100.5, 200.9};
    // The word's box widened to left 99, top 200, 13 x 11, then a third of
    // an inch at 300 dpi on every side.
    geom_rect area = find_hit_view_rect(hit, 300);
    EXPECT_EQ(area.x, -1);
    EXPECT_EQ(area.y, 100);
    EXPECT_EQ(area.width, 213);
    EXPECT_EQ(area.height, 211);
    // A missing resolution counts as 150.
    EXPECT_EQ(find_hit_view_rect(hit, 0).x, 49);
    // Two words joined into one area.
    hit.rect_count = 2;
    hit.rects[1] = find_rect{8, 30, 150, 230};
    area = find_hit_view_rect(hit, 3);
    EXPECT_EQ(area.x, 98);
    EXPECT_EQ(area.width, 85); // 99 to 182, one more on each side

    struct pan_case {
        const char* name;
        geom_rect wanted, visible;
        int dx, dy;
    } cases[] = {
        {"inside: no move", {10, 10, 50, 50}, {100, 100, 0, 0}, 0, 0},
        {"left of and above the view", {10, 10, 20, 30}, {100, 100, 50, 60}, 30, 30},
        {"right of and below the view", {10, 10, 190, 200}, {100, 100, 50, 60}, -50, -50},
        {"larger than the view: its left and top edges", {300, 300, 40, 40}, {100, 100, 50, 60},
         10, 20},
    };
    for (const pan_case& c : cases) {
        geom_point d = find_pan_distance(c.wanted, c.visible);
        EXPECT_EQ(d.x, c.dx) << c.name;
        EXPECT_EQ(d.y, c.dy) << c.name;
    }

    // The view pans by the distance times the zoom: the pan moves the sheet
    // as far as it is given. The shown part is 500..900 x 500..800.
    std::unique_ptr<view> v(new view());
    v->xform.zoom = 1;
    v->xform.dpi = 300;
    v->shown_image_w = 400;
    v->shown_image_h = 300;
    v->xform.pan_range_x = v->xform.pan_range_y = 1000;
    v->xform.pan_x = v->xform.pan_y = 0.5;
    std::unique_ptr<vector> vec(new vector());
    hit.rect_count = 1;
    vec->find_hits = &hit;
    vec->find_hit_count = 1;
    vec->find_first_hit = vec->find_current_hit = 4;
    sheet_set = sheet_set_record();
    find_show_hit(nullptr, nullptr, v.get(), vec.get());
    EXPECT_EQ(sheet_set.pans, 1);
    EXPECT_EQ(sheet_set.pan_dx, 500 - -1);
    EXPECT_EQ(sheet_set.pan_dy, 500 - 100);
    // A current hit outside the page's list pans nowhere.
    vec->find_current_hit = 5;
    find_show_hit(nullptr, nullptr, v.get(), vec.get());
    EXPECT_EQ(sheet_set.pans, 1);
    vec->find_hits = nullptr;
}

} // namespace

int volume_sheet__set(session_info*, int, frame_info*, view*, vector*, int index, int,
                      const init_view* initial)
{
    sheet_set.calls++;
    sheet_set.index = index;
    sheet_set.zoom = initial ? initial->zoom : -1;
    return sheet_set.answer;
}

void image__refresh(session_info*, frame_info*, view*, const int*, bool)
{
    sheet_set.refreshes++;
}

void image__pan(session_info*, frame_info*, view*, vector*, bool, int dx, int dy, bool)
{
    sheet_set.pans++;
    sheet_set.pan_dx = dx;
    sheet_set.pan_dy = dy;
}
