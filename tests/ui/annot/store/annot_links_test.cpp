// Links on the idle canvas: the hit test, hover texts, the preview timer,
// following links, the jump-back history and which addresses may leave
// the program.
#include "tests/ui/annot/store/annot_driver.h"

#include "core/records/volume_records.h"
#include "measure/model/meas_modify_annot.h"
#include "ui/annot/store/annot_links.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

// The loaded volume 1 "Plans" with sheets 7 "A-101" and 8 "A-102", and
// on sheet 7 four link boxes of 100 x 100 pixels: a sheet link to 8 in
// the loaded volume, a jump-back link, two web addresses, a link to a
// deleted sheet.
struct Links : AnnotDriver {
    int sheet_link, back_link, web_link, gone_link;
    Links() : AnnotDriver(ANNOT_HIGH_RECT)
    {
        v()->annot_mode = 0;
        frame_info& fr = *f();
        fr.tmp_volumes = (volume_record*)calloc(1, sizeof(volume_record));
        fr.tmp_volume_ct = 1;
        fr.tmp_volumes[0].volume_id = 1;
        util_strncpy(fr.tmp_volumes[0].name, "Plans", sizeof fr.tmp_volumes[0].name);
        fr.sheets = (sheet_record*)calloc(2, sizeof(sheet_record));
        fr.sheet_ct = 2;
        fr.sheets[0].sheet_id = 7;
        util_strncpy(fr.sheets[0].description, "A-101", sizeof fr.sheets[0].description);
        fr.sheets[1].sheet_id = 8;
        util_strncpy(fr.sheets[1].description, "A-102", sizeof fr.sheets[1].description);
        // A local project: the volume list reads the volume's sheets from the store.
        session_info& ss = *s();
        ss.project_kind = 3;
        ss.local_volumes = (volume_record*)calloc(1, sizeof(volume_record));
        ss.local_volume_count = ss.local_volume_capacity = 1;
        ss.local_volumes[0] = fr.tmp_volumes[0];
        ss.local_volumes[0].sheets = (sheet_record*)calloc(2, sizeof(sheet_record));
        memcpy(ss.local_volumes[0].sheets, fr.sheets, 2 * sizeof(sheet_record));
        ss.local_volumes[0].sheet_count = ss.local_volumes[0].sheet_capacity = 2;
        sheet_link = add(Engine::SHEET, 100, -3, 8);
        back_link = add(Engine::SHEET, 300, -2, -2);
        web_link = add(Engine::SHEET, 500, 0, 0, {"file:///etc/passwd", "https://example.com/spec"});
        gone_link = add(Engine::SHEET, 700, 1, 99);
        add(8, 100, -3, 9);
    }
    ~Links()
    {
        free(f()->tmp_volumes);
        free(f()->sheets);
        free(s()->local_volumes[0].sheets);
        free(s()->local_volumes);
        s()->local_volumes = nullptr;
        s()->local_volume_count = 0;
    }
    // A box at (x, 100) to (x + 100, 200) linking to volume, sheet and the
    // addresses; its store index.
    int add(int sheet, int x, int volume, int target, std::vector<const char*> urls = {})
    {
        annot a{};
        a.annot_id = -1;
        a.sheet_id = sheet;
        a.type = ANNOT_HIGH_RECT;
        geom_point pts[2] = {{x, 100}, {x + 100, 200}};
        a.points = pts;
        a.point_count = 2;
        a.ref_volume_id = volume;
        a.ref_sheet_id = target;
        std::vector<ref_url> list(urls.size());
        for (size_t i = 0; i < urls.size(); i++) util_strncpy(list[i].url, urls[i], sizeof list[i].url);
        a.ref_urls = list.empty() ? nullptr : list.data();
        a.ref_url_count = (int)list.size();
        EXPECT_TRUE(meas_modify__save_annot(v(), &a, false, nullptr, 1));
        return annotations() - 1;
    }
    geom_point over(int x) { return window_of(geom_point{x + 50, 150}); }
    int hit(geom_point pointer) { return vector_annot_aux__hit_link(w(), v(), pointer); }
    void hover(geom_point pointer) { vector_annot_aux__hover_link(s(), f(), w(), v(), pointer, hit(pointer)); }
    void follow(int x) { vector_annot_aux__follow_link(s(), f(), w(), v(), geom_point{x + 50, 150}); }
};

TEST(AnnotLinks, HoverShowsWhereALinkLeads)
{
    Links d;
    EXPECT_EQ(d.sheet_link, d.hit(d.over(100)));
    EXPECT_EQ(-1, d.hit(d.window_of(geom_point{1500, 1000})));
    struct row {
        int x;
        const char* text;
    } rows[] = {
        {100, "Plans - A-102"},
        {300, "Jump Back (history empty)"},
        {500, "Multiple URLs"},
        {700, "Sheet 99 of Volume 1 has been deleted."},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.text);
        d.hover(d.over(r.x));
        EXPECT_EQ(r.text, d.status_text());
    }
    d.hover(d.window_of(geom_point{1500, 1000}));
    EXPECT_EQ("", d.status_text());
    EXPECT_EQ(-1, d.s()->link_status_index);
}

TEST(AnnotLinks, PreviewWaitsHalfASecondOncePerVisit)
{
    Links d;
    const geom_point at = d.over(100);
    d.hover(at);
    EXPECT_EQ(std::vector<std::string>{"once 500"}, bridge_recorder_timer_calls());
    d.hover(geom_point{at.x + 10, at.y + 10}); // within 18 pixels: still the same preview
    EXPECT_EQ(1u, bridge_recorder_timer_calls().size());
    vector_annot_aux__preview_timer(d.s(), d.f(), d.w(), d.v(), nullptr);
    EXPECT_EQ(1, annot_window_double_calls().previews);
    EXPECT_EQ(8, annot_window_double_calls().preview_sheet); // -3: the loaded volume
    EXPECT_EQ(d.sheet_link, d.s()->link_preview_last);

    // Further than 18 pixels the preview closes and does not come back
    // until the pointer has left the link.
    bridge_recorder_timer_calls().clear();
    d.hover(geom_point{at.x + 30, at.y});
    EXPECT_TRUE(bridge_recorder_timer_calls().empty());
    vector_annot_aux__preview_timer(d.s(), d.f(), d.w(), d.v(), nullptr);
    EXPECT_EQ(1, annot_window_double_calls().previews);
    d.hover(d.window_of(geom_point{1500, 1000}));
    d.hover(at);
    EXPECT_EQ(std::vector<std::string>{"once 500"}, bridge_recorder_timer_calls());

    // A deleted target gets no preview; closing stops an armed timer.
    vector_annot_aux__preview_close(d.s(), d.f(), d.w());
    EXPECT_EQ("stop", bridge_recorder_timer_calls().back());
    bridge_recorder_timer_calls().clear();
    d.hover(d.over(700));
    EXPECT_TRUE(bridge_recorder_timer_calls().empty());
}

TEST(AnnotLinks, PreviewStaysInsideTheCanvas)
{
    struct row {
        geom_point anchor;
        int w, h;
        int left, top, cut_w, cut_h;
    } rows[] = {
        {{500, 400}, 400, 300, 300, 250, 400, 300},
        {{10, 10}, 400, 300, 0, 0, 400, 300},
        {{990, 790}, 400, 300, 600, 500, 400, 300},
        {{500, 400}, 1200, 300, 0, 250, 1000, 300},
    };
    for (const row& r : rows) {
        int w = r.w, h = r.h, left = 0, top = 0;
        vector_annot_aux__place_preview(r.anchor, 1000, 800, &w, &h, &left, &top);
        EXPECT_EQ(r.left, left);
        EXPECT_EQ(r.top, top);
        EXPECT_EQ(r.cut_w, w);
        EXPECT_EQ(r.cut_h, h);
    }
}

TEST(AnnotLinks, FollowingLinksAndJumpingBack)
{
    Links d;
    d.follow(100);
    EXPECT_EQ(1, annot_window_double_calls().goto_volume);
    EXPECT_EQ(8, annot_window_double_calls().goto_sheet);
    d.w()->sheet_id = 8; // the program went there
    d.follow(100);
    EXPECT_EQ(9, annot_window_double_calls().goto_sheet);
    EXPECT_EQ(2, vector_annot_aux__jump_back_depth(d.s()));
    d.w()->sheet_id = 9;
    ASSERT_TRUE(vector_annot_aux__jump_back(d.s(), d.f(), d.w(), d.v()));
    EXPECT_EQ(8, annot_window_double_calls().goto_sheet);
    d.w()->sheet_id = 8;
    ASSERT_TRUE(vector_annot_aux__jump_back(d.s(), d.f(), d.w(), d.v()));
    EXPECT_EQ(7, annot_window_double_calls().goto_sheet);
    d.w()->sheet_id = 7;
    EXPECT_FALSE(vector_annot_aux__jump_back(d.s(), d.f(), d.w(), d.v()));

    // A jump-back link with an empty history does nothing; with one entry
    // it goes back.
    const int gotos = annot_window_double_calls().gotos;
    d.follow(300);
    EXPECT_EQ(gotos, annot_window_double_calls().gotos);
    d.follow(100);
    d.w()->sheet_id = 7;
    d.follow(300);
    EXPECT_EQ(7, annot_window_double_calls().goto_sheet);
    EXPECT_EQ(0, vector_annot_aux__jump_back_depth(d.s()));
    vector_annot_aux__jump_back_clear(d.s());
    EXPECT_EQ(nullptr, d.s()->jump_back);
}

TEST(AnnotLinks, OnlyWebAddressesAreOpened)
{
    Links d;
    d.follow(500);
    EXPECT_EQ(1, annot_window_double_calls().web_menus);
    EXPECT_EQ(1, annot_window_double_calls().web_menu_urls); // the file address stays behind
    struct row {
        const char* url;
        bool web;
    } rows[] = {{"https://a.example", true}, {"HTTP://a.example", true}, {"file:///etc/passwd", false},
                {"javascript:alert(1)", false}, {"httpx://a", false}, {"", false}};
    for (const row& r : rows) EXPECT_EQ(r.web, vector_annot_aux__web_address(r.url)) << r.url;
}

} // namespace
