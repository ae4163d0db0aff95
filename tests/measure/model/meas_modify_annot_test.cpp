/*
 * Checks how annotations are kept as revisions in one flat array. A save appends a revision or
 * overwrites one, depending on the annotation id, the new-revision flag and the revision passed
 * in; hiding marks the newest revision, and showing again appends another. The helpers build a
 * working annotation, append bare records and read back the revisions of one id in array order, so
 * one comparison covers numbering, hidden marks and the last flag. Records are addressed by array
 * index, so the order of the saves matters.
 */
#include "measure/model/meas_modify_annot.h"

#include "core/util_string.h"
#include "tests/measure/model/measuring_state_fixture.h"

#include <gtest/gtest.h>

namespace {

// A working copy of a new annotation of `type` on sheet 1.
annot working(int type)
{
    annot a = {};
    // With -1 the save assigns an id and writes it back here, so a second save of the same annot
    // continues that annotation.
    a.annot_id = -1;
    a.sheet_id = 1;
    a.type = type;
    a.caret = -1;
    util_strncpy(a.title, "Note", sizeof a.title);
    return a;
}

// Appends a bare record with that id and revision.
void add_record(vector_saved* store, int annot_id, int rev, int sheet_id = 1)
{
    // ASSERT leaves this helper only, not the calling test, and it needs a function that returns
    // void.
    ASSERT_EQ(1, util_array_reserve(store->annotation_count + 1, &store->annotations,
                                    &store->annotation_capacity));
    saved_annot& r = store->annotations[store->annotation_count++];
    r.annot_id = annot_id;
    r.rev = rev;
    r.sheet_id = sheet_id;
    r.type = ANNOT_LABEL;
    r.last = 1;
}

// The fields that change as revisions follow each other. hidden is 0 while shown, the user's id
// once hidden, and -1 for a visible revision that a newer one replaced; last is 1 on the newest.
struct Revision {
    int rev, hidden, last;
};

// Keeps array order and skips other ids, so an expected list also proves that revisions were
// appended in turn.
std::vector<Revision> revisions(const vector_saved* store, int annot_id)
{
    std::vector<Revision> found;
    for (int i = 0; i < store->annotation_count; i++) {
        const saved_annot& r = store->annotations[i];
        if (r.annot_id == annot_id) found.push_back({r.rev, r.hidden, r.last});
    }
    return found;
}

// Comparing vectors of Revision needs this operator, and it must sit in the namespace of Revision
// to be found from inside the library.
bool operator==(const Revision& a, const Revision& b)
{
    return a.rev == b.rev && a.hidden == b.hidden && a.last == b.last;
}

std::ostream& operator<<(std::ostream& out, const Revision& r)
{
    return out << "rev " << r.rev << " hidden " << r.hidden << " last " << r.last;
}

} // namespace

// The ids 2 and 7 are taken, so the new annotation gets 8, one above the highest. The two bare
// records fill indexes 0 and 1, which puts revisions 0 to 3 of annotation 8 at indexes 2 to 5.
TEST(AnnotationRevisions, SaveHideAndShowAgain)
{
    MeasuringState s;
    add_record(s.store(), 2, 0);
    add_record(s.store(), 7, 0);

    annot a = working(ANNOT_HIGH_RECT);
    geom_point corners[] = {{10, 10}, {50, 40}, END};
    a.points = corners;
    a.point_count = 3;
    a.when = 1234;
    ASSERT_EQ(1, meas_modify__save_annot(s.v(), &a, false, nullptr, 42));
    EXPECT_EQ(8, a.annot_id);
    EXPECT_EQ((std::vector<Revision>{{0, 0, 1}}), revisions(s.store(), 8));
    // Read only before the next save: appending may grow the array and move its records.
    const saved_annot& first = s.store()->annotations[2];
    EXPECT_EQ(42, first.user_id);
    EXPECT_EQ(1234u, first.when);
    ASSERT_EQ(3, first.point_count);
    EXPECT_NE(corners, first.points); // a copy
    EXPECT_EQ((geom_point{50, 40}), first.points[1]);

    int rev = -1;
    // The flag asks for a new revision, whose number comes back in rev. It also replaces the time
    // 1234, which the first save had kept.
    ASSERT_EQ(1, meas_modify__save_annot(s.v(), &a, true, &rev, 42));
    EXPECT_EQ(1, rev);
    EXPECT_NE(1234u, a.when); // stamped now
    rev = -1;
    // The flag is false, but a rev of -1 names no revision to overwrite, so this save appends as
    // well.
    ASSERT_EQ(1, meas_modify__save_annot(s.v(), &a, false, &rev, 43));
    EXPECT_EQ(2, rev);
    EXPECT_EQ((std::vector<Revision>{{0, -1, 0}, {1, -1, 0}, {2, 0, 1}}), revisions(s.store(), 8));

    // Hidden: only the newest revision changes.
    ASSERT_EQ(1, meas_modify__hide_annot(s.v(), 8, 43));
    EXPECT_EQ((std::vector<Revision>{{0, -1, 0}, {1, -1, 0}, {2, 43, 1}}), revisions(s.store(), 8));
    // Index 4 is revision 2, after two bare records and revisions 0 and 1.
    EXPECT_NE(0u, s.store()->annotations[4].when_hid);
    EXPECT_EQ(1, meas_modify__hidden_annot_count(s.v(), 1));
    EXPECT_EQ(0, meas_modify__hide_annot(s.v(), 9, 43));
    EXPECT_EQ(0, meas_modify__hide_annot(s.v(), 0, 43));

    // Shown again from any of its records: a new revision.
    ASSERT_EQ(1, meas_modify__restore_annot_rev(s.v(), 2, 44));
    // Index 2, passed above, is revision 0, yet the state continues from the newest. Revision 2
    // loses its last flag but keeps 43 as the user who hid it, where a visible one would get -1.
    EXPECT_EQ((std::vector<Revision>{{0, -1, 0}, {1, -1, 0}, {2, 43, 0}, {3, 0, 1}}),
              revisions(s.store(), 8));
    const saved_annot& shown = s.store()->annotations[5];
    EXPECT_EQ(0u, shown.when_hid);
    EXPECT_EQ(44, shown.user_id);
    EXPECT_EQ(3, shown.point_count);
    EXPECT_EQ(0, meas_modify__hidden_annot_count(s.v(), 1));
    EXPECT_EQ(6, meas_modify__annot_record_count(s.v(), 1));
    // Six records end at index 5, so 6 is just past them.
    EXPECT_EQ(0, meas_modify__restore_annot_rev(s.v(), 6, 44));
}

TEST(AnnotationRevisions, RefusedSavesChangeNothing)
{
    MeasuringState s;
    annot a = working(ANNOT_TEXTBOX);
    EXPECT_EQ(0, meas_modify__save_annot(s.v(), &a, false, nullptr, 1)); // no text
    a.type = 19;
    EXPECT_EQ(0, meas_modify__save_annot(s.v(), &a, false, nullptr, 1));
    a.type = ANNOT_LABEL;
    ASSERT_EQ(1, meas_modify__save_annot(s.v(), &a, false, nullptr, 1));

    ref_url link = {"Detail", ""};
    a.ref_urls = &link;
    a.ref_url_count = 1;
    int rev = -1;
    EXPECT_EQ(0, meas_modify__save_annot(s.v(), &a, false, &rev, 1)); // empty link
    // A refused save leaves rev as it was, so the same variable can be passed again once the link
    // is filled in.
    EXPECT_EQ(-1, rev);
    EXPECT_EQ((std::vector<Revision>{{0, 0, 1}}), revisions(s.store(), 1));
    util_strncpy(link.url, "https://example.test/d", sizeof link.url);
    ASSERT_EQ(1, meas_modify__save_annot(s.v(), &a, false, &rev, 1));
    EXPECT_EQ(1, s.store()->annotations[1].ref_url_count);
    EXPECT_NE(&link, s.store()->annotations[1].ref_urls);

    a.annot_id = 5;
    EXPECT_EQ(0, meas_modify__save_annot(s.v(), &a, false, nullptr, 1)); // no such id
    // A rev other than -1 names the revision to overwrite. Annotation 1 has 0 and 1, so 7 matches
    // nothing.
    rev = 7;
    a.annot_id = 1;
    EXPECT_EQ(0, meas_modify__save_annot(s.v(), &a, false, &rev, 1)); // no such revision
    EXPECT_EQ(0, meas_modify__save_annot(s.v(), nullptr, false, nullptr, 1));
}

TEST(AnnotationRevisions, FieldsTakenByType)
{
    MeasuringState s;
    add_record(s.store(), 1, 0);
    // The reference stays valid because the saves below pass no rev and overwrite this record in
    // place; an append could move the array.
    saved_annot& r = s.store()->annotations[0];
    r.points = fixture_points({{1, 1}, {2, 2}, END});
    r.point_count = 3;
    r.font = 9;

    annot circle = working(ANNOT_CIRCLE);
    circle.annot_id = 1;
    circle.point = {30, 40};
    circle.size = 12;
    circle.font = 20;
    ASSERT_EQ(1, meas_modify__save_annot(s.v(), &circle, false, nullptr, 1));
    EXPECT_EQ((geom_point{30, 40}), r.point);
    EXPECT_EQ(12, r.size);
    EXPECT_EQ(3, r.point_count); // a circle keeps the point list it had
    EXPECT_EQ(9, r.font);        // and takes no font

    annot box = working(ANNOT_TEXTBOX);
    box.annot_id = 1;
    char text[] = "Verify on site";
    box.text = text;
    box.font = 11;
    ASSERT_EQ(1, meas_modify__save_annot(s.v(), &box, false, nullptr, 1));
    EXPECT_STREQ("Verify on site", r.text);
    // The text is copied, so the local buffer may go out of scope while the store lives on.
    EXPECT_NE(text, r.text);
    EXPECT_EQ(11, r.font);
    EXPECT_EQ(0, meas_modify__store_annot(s.store(), 1, 1, 0, &box)); // out of range
}

TEST(AnnotationRevisions, DimensionUpdateAndRemovingTheLast)
{
    MeasuringState s;
    annot dim = working(ANNOT_DIM);
    dim.dim = 10;
    ASSERT_EQ(1, meas_modify__save_annot(s.v(), &dim, false, nullptr, 1));
    dim.dim = 12.5;
    util_strncpy(dim.title, "12'-6\"", sizeof dim.title);
    // Takes the record's index, not the annotation id, and changes that record without adding a
    // revision.
    ASSERT_EQ(1, meas_modify__update_dim_annot(s.v(), 0, &dim));
    EXPECT_EQ(12.5, s.store()->annotations[0].dim);
    EXPECT_STREQ("12'-6\"", s.store()->annotations[0].title);
    annot line = working(ANNOT_LINE);
    line.annot_id = dim.annot_id;
    // The id matches the record, but the type is a line and not a dimension.
    EXPECT_EQ(0, meas_modify__update_dim_annot(s.v(), 0, &line));

    annot label = working(ANNOT_LABEL);
    ASSERT_EQ(1, meas_modify__save_annot(s.v(), &label, false, nullptr, 1));
    // The dimension is at index 0 and the label at index 1. An id that is not on the final record
    // removes nothing, so the count stays at 2.
    meas_modify__remove_last_annot(s.v(), dim.annot_id); // not the last record
    EXPECT_EQ(2, s.store()->annotation_count);
    meas_modify__remove_last_annot(s.v(), label.annot_id);
    EXPECT_EQ(1, s.store()->annotation_count);
}

TEST(AnnotationRevisions, RetargetMapsLinksThroughThePairTable)
{
    MeasuringState s;
    // Ids as far apart as a server hands them out: the table holds only
    // the project's volumes; a link to any other volume becomes 0.
    const int refs[] = {-3, 0, 1, 2000000000, 12, 9};
    for (int i = 0; i < 6; i++) {
        add_record(s.store(), i + 1, 0);
        s.store()->annotations[i].ref_volume_id = refs[i];
    }
    // Each pair is old id, then new id. A link is mapped once: 2000000000 becomes 1 and is not
    // carried on to 2 by the second pair.
    const volume_id_pair pairs[] = {{2000000000, 1}, {1, 2}};
    EXPECT_EQ(0, meas_modify__retarget_volume(s.v(), nullptr, 2, 5, nullptr));
    // Must be a heap string, because the store keeps this very pointer and the test does not free
    // it.
    char* path = strdup("/tmp/vol_05_00_measurements.txt");
    ASSERT_EQ(1, meas_modify__retarget_volume(s.v(), pairs, 2, 5, path));
    // -3 and 0 are not volume links and pass unchanged, 1 becomes 2, 2000000000 becomes 1, and 12
    // and 9 have no pair and end as 0.
    const int expected[] = {-3, 0, 2, 1, 0, 0};
    for (int i = 0; i < 6; i++) EXPECT_EQ(expected[i], s.store()->annotations[i].ref_volume_id);
    EXPECT_EQ(path, s.store()->path);
    EXPECT_EQ(5, s.store()->volume_id);
    EXPECT_EQ(1, s.store()->modified);
}
