// Texts enter the store already as the measurement file will hold them: a
// group's location, a generic description and an annotation's title and
// text are cut (and kept on one line) where the store takes them, so the
// user never sees 999 characters that become 250 at the next save.
#include "measure/model/meas_file_limits.h"
#include "measure/model/meas_modify_annot.h"
#include "measure/model/meas_modify_group.h"
#include "measure/model/meas_modify_scale.h"

#include "core/util_string.h"
#include "tests/measure/model/measuring_state_fixture.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

TEST(StoreTextLimits, GroupsGenericsAndAnnotationsAreFittedWhereTheStoreTakesThem)
{
    MeasuringState s;
    const std::string long_text(999, 'z');

    measure_group group = {};
    group.sheet_id = 1;
    util_strncpy(group.location, ("Level 1\n" + long_text).c_str(), sizeof group.location);
    util_strncpy(group.work_type, long_text.c_str(), sizeof group.work_type);
    const int g = meas_modify__add_group(s.v(), &group);
    ASSERT_GE(g, 0);
    const measure_group& stored = s.store()->groups[g];
    EXPECT_EQ((size_t)MEAS_LIMIT_LOCATION, strlen(stored.location));
    EXPECT_EQ(0, strncmp("Level 1 zzz", stored.location, 11));
    EXPECT_EQ((size_t)MEAS_LIMIT_WORK_TYPE, strlen(stored.work_type));
    util_strncpy(group.units, "square\nfeet", sizeof group.units);
    ASSERT_EQ(1, meas_modify__set_group(s.v(), g, &group));
    EXPECT_STREQ("square feet", s.store()->groups[g].units);

    ASSERT_EQ(1, meas_modify__set_generic(s.v(), (long_text + "X").c_str(), long_text.c_str()));
    ASSERT_EQ(1, meas_modify__set_generic(s.v(), (long_text + "Y").c_str(), "Second"));
    ASSERT_EQ(1, s.store()->generic_desc_count); // both numbers cut to the same 60 bytes
    EXPECT_EQ((size_t)MEAS_LIMIT_ITEM_NUM, strlen(s.store()->generics[0].item_num));
    EXPECT_STREQ("Second", s.store()->generics[0].desc);
    ASSERT_EQ(1, meas_modify__set_generic(s.v(), "09-100", long_text.c_str()));
    EXPECT_EQ((size_t)MEAS_LIMIT_DESCRIPTION, strlen(s.store()->generics[1].desc));

    annot a = {};
    a.annot_id = -1;
    a.sheet_id = 1;
    a.type = ANNOT_TEXTBOX;
    a.caret = -1;
    util_strncpy(a.title, "A title of thirty characters!!", sizeof a.title);
    std::string text(2500, 't');
    a.text = &text[0];
    util_strncpy(a.ref_url_desc, long_text.c_str(), sizeof a.ref_url_desc);
    ASSERT_EQ(1, meas_modify__save_annot(s.v(), &a, false, nullptr, 1));
    const saved_annot& note = s.store()->annotations[s.store()->annotation_count - 1];
    EXPECT_EQ((size_t)MEAS_LIMIT_ANNOT_TITLE, strlen(note.title));
    EXPECT_EQ((size_t)MEAS_LIMIT_ANNOT_TEXT, strlen(note.text));
    EXPECT_EQ((size_t)MEAS_LIMIT_URL_DESC, strlen(note.ref_url_desc));
}
