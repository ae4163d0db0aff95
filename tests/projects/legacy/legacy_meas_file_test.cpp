// Converting old measurement files: the records of each section as a table
// of cases, the whole text of a small file and the measurement reader
// loading it, the kept backup, writes cut short by a full disk, and the
// marking of measured sheets.
#include "projects/legacy_meas_file.h"

#include "core/records/volume_records.h"
#include "core/util_file.h"
#include "measure/model/meas_file.h"
#include "measure/model/vector_saved_access.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using entries = std::vector<std::pair<std::string, std::string>>;

// The old file for `values` keyed "/Group/Sub/Name": the keys of each
// group under one bracketed line, groups in order of first use, as the old
// program wrote them.
std::string old_file(const entries& values)
{
    // A vector and not a map, because the groups must come out in the order in which they were
    // first used.
    std::vector<std::pair<std::string, std::string>> groups; // name, lines
    for (const auto& [path, value] : values) {
        // The last slash parts the key from its group: "/Scales/Sheet_ID_3/Factor" gives the line
        // `Factor=...` under [Scales/Sheet_ID_3]. The group name loses its leading slash.
        size_t slash = path.rfind('/');
        std::string name = path.substr(1, slash > 0 ? slash - 1 : 0);
        size_t g = 0;
        // Stops at the size when the group is new. A key that arrives late still joins its
        // existing group, so an entry added at the end by a case does not open a second bracketed
        // line of the same name.
        while (g < groups.size() && groups[g].first != name)
            g++;
        if (g == groups.size())
            groups.push_back({name, ""});
        groups[g].second += path.substr(slash + 1) + "=" + value + "\n";
    }
    std::string text;
    for (const auto& [name, lines] : groups)
        text += "[" + name + "]\n" + lines;
    return text;
}

// A valid file: sheet 3 scaled 0.5 Feet, one group on it, one measurement
// and one item of that group. `changes` replace or add entries (an empty
// value removes the key).
std::string sample(const entries& changes = {})
{
    // Some values are chosen to need work: the colour 300,-5,12 is out of range, the group has
    // empty units, and the measurement has no Scale of its own.
    entries values = {
        {"/Scales/Sheet_ID_3/Factor", "0.5"},   {"/Scales/Sheet_ID_3/Units", "Feet"},
        {"/Scales/Sheet_ID_3/DPI", "200"},      {"/Groups/Group_Count", "1"},
        {"/Groups/0/Sheet_ID", "3"},            {"/Groups/0/Group_Num", "4"},
        {"/Groups/0/Location", "Level 1"},      {"/Groups/0/Units", ""},
        {"/Groups/0/Line_Color", "300,-5,12"},  {"/Groups/0/Length_Width", "2"},
        {"/Measurements/Version", "1"},         {"/Measurements/Measure_Count", "1"},
        {"/Measurements/0/Sheet_ID", "3"},      {"/Measurements/0/Group_Num", "4"},
        {"/Measurements/0/Tool", "Area"},       {"/Measurements/0/Line_Thickness", "1"},
        {"/Measurements/0/Symbol_Size", "10"},  {"/Measurements/0/Line_Color", "1,2,3"},
        {"/Measurements/0/Point_Count", "3"},   {"/Measurements/0/Points/0", "10,10"},
        {"/Measurements/0/Points/1", "110,10"}, {"/Measurements/0/Points/2", "110,60"},
        {"/Items/Item_Count", "1"},             {"/Items/0/Group_Num", "4"},
        {"/Items/0/Raw_What", "Area"},          {"/Items/0/Raw_Quantity", "12"},
        {"/Items/0/Raw_Units", "Sq. Ft."},      {"/Items/0/Multiplier", "2.5"},
        {"/Items/0/Divisor", "1"},              {"/Items/0/Precision", "2"},
        {"/Items/0/Round_Up", "1"},             {"/Items/0/Code", "A-1"},
        {"/Items/0/Description", "Slab"},       {"/Items/0/Units", "SF"},
        {"/Items/0/Quantity", "30.00"},
    };
    // An existing key is changed where it stands, so the order of the file stays the same; an
    // unknown key goes to the end.
    for (const auto& [key, value] : changes) {
        bool found = false;
        for (auto& v : values)
            if (v.first == key) {
                v.second = value;
                found = true;
            }
        if (!found)
            values.push_back({key, value});
    }
    entries kept;
    // The empty group units are the exception: they stay in the file as a `Units=` line. So a case
    // cannot remove that key by giving it an empty value.
    for (const auto& v : values)
        if (!v.second.empty() || v.first == "/Groups/0/Units")
            kept.push_back(v);
    return old_file(kept);
}

// The converter is told which sheets the volume has, here 3 and 7. The sample uses sheet 3; sheet
// 7 is listed but has no scale, and a number such as 9 is not listed.
struct LegacyMeasFile : ::testing::Test {
    std::string path;
    sheet_record sheets[2];
    void SetUp() override
    {
        path = kd_test_make_dir("oldmeas") + "/plans_00_measurements.txt";
        // Clears the phase marks too, which the marking test relies on.
        memset(sheets, 0, sizeof sheets);
        sheets[0].sheet_id = 3;
        sheets[1].sheet_id = 7;
    }
    // Unlike the library upgrade, this one replaces the file at `path` itself, so converted()
    // reads the same path that was written here.
    bool convert(const std::string& text)
    {
        kd_test_write_file(path, text);
        return legacy__upgrade_meas_file(path.c_str(), sheets, 2);
    }
    std::string converted() { return kd_test_read_file(path); }
    std::string backup() { return kd_test_read_file(path + ".ver1_back"); }
};

// Loads the converted file with the measurement reader; 1 on success.
int load(const std::string& path, vector_saved** out = nullptr)
{
    // With `out` given, the caller gets the store and must free it, even if loading failed;
    // otherwise it is freed here. The text is released before the store is handed over, so the
    // store cannot lean on it.
    int length = 0;
    char* text = util_read_file(path.c_str(), &length);
    vector_saved* store = vector_saved__new(1);
    store->path = strdup(path.c_str());
    int result = load_measure_file(store, nullptr, text, length, nullptr);
    free(text);
    if (out)
        *out = store;
    else
        vector_saved__free(store);
    return result;
}

// Fixes the complete text, then lets the measurement reader judge it, since text that merely looks
// right could still be refused there.
TEST_F(LegacyMeasFile, WholeTextLoadsAndTheOldFileIsKept)
{
    std::string old = sample();
    ASSERT_TRUE(convert(old));
    // Several values are changed on the way. The colour 300,-5,12 is clamped to 255,0,12, the
    // empty group units and the missing measurement scale are filled from sheet 3, and the tool
    // Area becomes Polygon. "Sq. Ft." becomes "Ft.", and the single multiplier 2.5 turns into 2.5
    // and 1.
    EXPECT_EQ("kendavor measurements:\nmeasurement_ver=2\nscale_count=1\n"
              "scale:\nsheet_id=3\nunits=Feet\nfactor=0.5\ndpi=200\nend_scale\n"
              "symbol_count=1\nsymbol:\nsymbol_id=1\narea_count=1\n"
              "area=S,12,-22,-50,22,-50,22,-22,50,-22,50,22,22,22,22,50,-22,50,-22,22,-50,22,"
              "-50,-22,-22,-22\nend_symbol\n"
              "group_count=1\ngroup:\nsheet_id=3\ngroup_id=4\nlocation=Level 1\nunits=Feet\n"
              "color=255,0,12\nlength_width=2\nvalues=\nsymbol_id=0\nend_group\n"
              "measure_count=1\nmeasurement:\ngroup_id=4\nsheet_id=3\ntool=Polygon\nscale=0.5\n"
              "line_thickness=1\nsymbol_size=10\npoint_count=3\n10,10\n110,10\n110,60\n"
              "end_points\nend_measurement\n"
              "item_count=1\nitem:\ngroup_id=4\nraw_what=Area\nraw_quantity=12\nraw_units=Ft.\n"
              "mult_1=2.5\nmult_2=1\ndivisor=1\nprecision=2\nround_up=1\ncode=A-1\n"
              "description=Slab\nunits=SF\nquantity=30.00\nend_item\nannotation_count=0\n",
              converted());
    // The backup holds the old file byte for byte.
    EXPECT_EQ(old, backup());
    vector_saved* store = nullptr;
    ASSERT_EQ(1, load(path, &store));
    EXPECT_EQ(1, vector_saved__measure_count(store));
    EXPECT_EQ(1, vector_saved__item_count(store));
    vector_saved__free(store);
    // A second conversion of a fresh old file replaces the earlier backup.
    std::string second = sample({{"/Groups/0/Location", "Level 2"}});
    ASSERT_TRUE(convert(second));
    EXPECT_EQ(second, backup());
}

TEST_F(LegacyMeasFile, RecordsOfEachSection)
{
    // Lengths that are too long by the expectations below: 13 characters of units are written as
    // `invalid`, and a group with a location of 31 is not converted.
    std::string long_units(13, 'u'), location_31(31, 'L');
    // Most bad records are left out while the file still converts. Dropping a group also drops its
    // measurements, but not its items. Factors keep six significant digits (12345678 becomes
    // 12345700), raw quantities eight (1/3 becomes 0.33333333), and neither is written with an
    // exponent.
    struct meas_case {
        const char* name;
        entries changes;
        const char* expected; // a piece of the converted text
    } cases[] = {
        {"no scale group for a listed sheet", {{"/Scales/Sheet_ID_3/Factor", ""}}, "scale_count=0\n"},
        {"factor 0", {{"/Scales/Sheet_ID_3/Factor", "0"}}, "scale_count=0\n"},
        {"negative factor", {{"/Scales/Sheet_ID_3/Factor", "-1"}}, "scale_count=0\n"},
        {"factor inf", {{"/Scales/Sheet_ID_3/Factor", "inf"}}, "scale_count=0\n"},
        {"factor with a decimal comma", {{"/Scales/Sheet_ID_3/Factor", "0,5"}}, "scale_count=0\n"},
        {"scale of a sheet not listed", {{"/Scales/Sheet_ID_9/Factor", "2"}}, "scale_count=1\n"},
        {"13-character units", {{"/Scales/Sheet_ID_3/Units", long_units}}, "units=invalid\n"},
        {"absent units", {{"/Scales/Sheet_ID_3/Units", ""}}, "units=Inches\n"},
        {"factor 1/24", {{"/Scales/Sheet_ID_3/Factor", "0.041666666667"}}, "factor=0.0416667\n"},
        {"tiny factor, no exponent", {{"/Scales/Sheet_ID_3/Factor", "0.0000635"}}, "factor=0.0000635\n"},
        {"large factor, no exponent", {{"/Scales/Sheet_ID_3/Factor", "12345678"}}, "factor=12345700\n"},
        {"count 5 with a 31-character location in record 2",
         {{"/Groups/Group_Count", "5"}, {"/Groups/1/Sheet_ID", "3"}, {"/Groups/1/Group_Num", "5"},
          {"/Groups/1/Line_Color", "1,1,1"}, {"/Groups/2/Sheet_ID", "3"},
          {"/Groups/2/Group_Num", "6"}, {"/Groups/2/Line_Color", "1,1,1"},
          {"/Groups/2/Location", location_31}},
         "group_count=2\n"},
        {"colour with one comma", {{"/Groups/0/Line_Color", "12,40"}}, "group_count=0\nmeasure_count=0\n"},
        {"group without a sheet is left out with its measurements",
         {{"/Groups/0/Sheet_ID", "0"}}, "group_count=0\nmeasure_count=0\nitem_count=1\n"},
        {"group count -4", {{"/Groups/Group_Count", "-4"}}, "group_count=0\n"},
        {"line break in a location", {{"/Groups/0/Location", "Level\\nend_group"}}, "location=Level end_group\n"},
        {"Length is Line", {{"/Measurements/0/Tool", "Length"}}, "tool=Line\n"},
        {"lower-case tool", {{"/Measurements/0/Tool", "area"}}, "measure_count=0\n"},
        {"no Scale takes the sheet's factor", {}, "scale=0.5\n"},
        {"own Scale", {{"/Measurements/0/Scale", "0.25"}}, "scale=0.25\n"},
        {"sheet without a scale gives 0",
         {{"/Measurements/0/Sheet_ID", "7"}}, "scale=0\n"},
        {"point count 0", {{"/Measurements/0/Point_Count", "0"}}, "point_count=0\nend_points\n"},
        {"negative point count written as 0", {{"/Measurements/0/Point_Count", "-2"}}, "point_count=0\nend_points\n"},
        {"point without a comma", {{"/Measurements/0/Points/1", "110"}}, "measure_count=0\n"},
        {"measurement of a group not converted", {{"/Measurements/0/Group_Num", "9"}}, "measure_count=0\n"},
        {"measurement count over the records", {{"/Measurements/Measure_Count", "3"}}, "measure_count=1\n"},
        {"raw kind in lower case", {{"/Items/0/Raw_What", "area"}}, "raw_what=area\nraw_quantity=12\nraw_units=Ft.\n"},
        {"Area Count keeps Sq.", {{"/Items/0/Raw_What", "Area Count"}}, "raw_units=Sq. Ft.\n"},
        {"raw units \"Sq. \" alone leave no units: that item is left out, the next one kept",
         {{"/Items/Item_Count", "2"}, {"/Items/0/Raw_Units", "Sq. "}, {"/Items/1/Group_Num", "4"},
          {"/Items/1/Raw_What", "Area"}, {"/Items/1/Raw_Quantity", "5"},
          {"/Items/1/Raw_Units", "Sq. Yd."}, {"/Items/1/Multiplier", "1"},
          {"/Items/1/Divisor", "1"}, {"/Items/1/Precision", "0"}, {"/Items/1/Code", "B-2"},
          {"/Items/1/Units", "SY"}, {"/Items/1/Quantity", "5"}},
         "item_count=1\nitem:\ngroup_id=4\nraw_what=Area\nraw_quantity=5\nraw_units=Yd.\n"},
        {"two multipliers", {{"/Items/0/Multiplier_1", "0"}, {"/Items/0/Multiplier_2", "2"}}, "mult_1=0\nmult_2=2\n"},
        {"raw quantity 1/3", {{"/Items/0/Raw_Quantity", "0.333333333333"}}, "raw_quantity=0.33333333\n"},
        {"empty description with a code", {{"/Items/0/Description", ""}}, "description=\n"},
        {"empty description and code", {{"/Items/0/Description", ""}, {"/Items/0/Code", ""}}, "item_count=0\n"},
        {"precision 4", {{"/Items/0/Precision", "4"}}, "item_count=0\n"},
        {"multiplier inf", {{"/Items/0/Multiplier", "inf"}}, "item_count=0\n"},
        {"negative quantity", {{"/Items/0/Quantity", "-1"}}, "item_count=0\n"},
    };
    for (const meas_case& c : cases) {
        SCOPED_TRACE(c.name);
        // The conversion has to succeed even in the cases where a record is left out; files that
        // are refused as a whole have a test of their own.
        ASSERT_TRUE(convert(sample(c.changes)));
        EXPECT_NE(std::string::npos, converted().find(c.expected)) << converted();
        // The reader must accept the result of each case. This catches a count that was not
        // lowered along with a dropped record, which the search for one piece of text might miss.
        EXPECT_EQ(1, load(path)) << converted();
    }
}

// A refusal must be free of side effects: the old file unchanged and no backup made. The counts
// are one above 100,000, and stating such a count is enough, with no records behind it.
TEST_F(LegacyMeasFile, RefusedFilesStayAsTheyWere)
{
    struct refused_case {
        const char* name;
        std::string text;
    } cases[] = {
        {"group count 100,001", sample({{"/Groups/Group_Count", "100001"}})},
        {"item count 100,001", sample({{"/Items/Item_Count", "100001"}})},
    };
    for (const refused_case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removed first, so that a backup found afterwards could only come from this conversion.
        util_unlink((path + ".ver1_back").c_str());
        EXPECT_FALSE(convert(c.text));
        EXPECT_EQ(c.text, converted());
        EXPECT_LT(util_file_size((path + ".ver1_back").c_str()), 0);
    }
    util_unlink(path.c_str());
    EXPECT_FALSE(legacy__upgrade_meas_file(path.c_str(), sheets, 2)) << "missing file";
    // An empty old file converts to empty sections, its empty backup kept.
    ASSERT_TRUE(convert(""));
    // The other sections are there with a count of 0, so an empty file is not treated as an error
    // the way a missing one is.
    EXPECT_NE(std::string::npos, converted().find("group_count=0\nmeasure_count=0\nitem_count=0\n"));
    EXPECT_EQ(0, util_file_size((path + ".ver1_back").c_str()));
}

TEST_F(LegacyMeasFile, SameTextUnderADecimalCommaLocale)
{
    // The factor is close to 1/24, so it has to be both read and written with a decimal point; a
    // comma in either step would change the text or lose the scale.
    std::string old = sample({{"/Scales/Sheet_ID_3/Factor", "0.0416666667"}});
    ASSERT_TRUE(convert(old));
    std::string expected = converted();
    if (!setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "no de_DE.UTF-8 locale";
    // The result is kept and checked after the locale is set back. An ASSERT at this point would
    // leave the test at once, with the comma locale still in force for the tests after it.
    bool ok = convert(old);
    setlocale(LC_ALL, "C.UTF-8");
    ASSERT_TRUE(ok);
    EXPECT_EQ(expected, converted());
}

// Written with six fixed decimals, 0.0000635 would lose digits. The test goes through the reader
// to show that the value survives both directions.
TEST_F(LegacyMeasFile, TinyFactorReadsBackWhole)
{
    ASSERT_TRUE(convert(sample({{"/Scales/Sheet_ID_3/Factor", "0.0000635"}})));
    vector_saved* store = nullptr;
    ASSERT_EQ(1, load(path, &store));
    ASSERT_EQ(1, store->scale_count);
    EXPECT_DOUBLE_EQ(0.0000635, store->scales[0].factor);
    vector_saved__free(store);
}

// A full disk at each size around those of the two writes: the path
// holds the old file, or the new text beside a whole backup.
TEST_F(LegacyMeasFile, FullDiskKeepsOldOrNewWithWholeBackup)
{
    std::string old = sample();
    // A conversion without a limit supplies the reference text and, with it, the sizes around
    // which the limits are placed.
    ASSERT_TRUE(convert(old));
    std::string fresh = converted();
    // The limit is per file: below the old size the backup fails, below
    // the new size the new text does.
    long long a = (long long)std::min(old.size(), fresh.size());
    long long b = (long long)std::max(old.size(), fresh.size());
    // The sizes lie at, just below and between the lengths of the two files, with 0 where nothing
    // can be written and b + 4096 where both writes fit.
    for (long long limit : {0LL, a / 2, a - 1, a, (a + b) / 2, b - 1, b, b + 4096}) {
        SCOPED_TRACE(limit);
        // The round before may have left the new text and a backup, so both are put back to the
        // starting state.
        kd_test_write_file(path, old);
        util_unlink((path + ".ver1_back").c_str());
        // The limit is set in a child process, because it holds for the whole process and a
        // lowered hard limit cannot normally be raised again.
        pid_t child = fork();
        if (child == 0) {
            // By default this signal would end the process at the limit. Ignored, it lets the
            // write fail with an error, which is what the converter would see on a full disk.
            signal(SIGXFSZ, SIG_IGN);
            struct rlimit cap = {(rlim_t)limit, (rlim_t)limit};
            setrlimit(RLIMIT_FSIZE, &cap);
            // _exit leaves without running exit handlers or flushing buffers copied from the
            // parent, so the child does not repeat the test program's output.
            _exit(legacy__upgrade_meas_file(path.c_str(), sheets, 2) ? 0 : 1);
        }
        int status = 0;
        waitpid(child, &status, 0);
        // The child must have ended by itself; otherwise the exit status read below would mean
        // nothing.
        ASSERT_TRUE(WIFEXITED(status));
        std::string now = converted();
        // The converter's answer must match what is on disk: 1 with the old file, 0 with the new
        // text and its backup. A partly written file equals neither text and fails in the other
        // branch.
        if (now == old) {
            EXPECT_EQ(1, WEXITSTATUS(status));
        } else {
            EXPECT_EQ(fresh, now);
            EXPECT_EQ(old, backup());
            EXPECT_EQ(0, WEXITSTATUS(status));
        }
    }
}

// A converter killed at any moment leaves the old file, or the new text
// beside a whole backup.
TEST_F(LegacyMeasFile, KilledConverterLeavesOldOrNew)
{
    // The count covers record 0 from the sample and the 1,999 added by the loop. The size makes
    // the conversion last longer, so that more of the delays end while it is still at work.
    entries many = {{"/Groups/Group_Count", "1"}, {"/Measurements/Measure_Count", "2000"}};
    std::string old = sample(many);
    for (int n = 1; n < 2000; n++) {
        std::string k = "/Measurements/" + std::to_string(n) + "/";
        // Each added record is a single point on sheet 3 in group 4, both of which the sample
        // defines, so the records can be converted.
        old += "[Measurements/" + std::to_string(n) + "]\nSheet_ID=3\nGroup_Num=4\nTool=Count\n"
               "Line_Thickness=1\nSymbol_Size=10\nLine_Color=1,2,3\nPoint_Count=1\n[Measurements/" +
               std::to_string(n) + "/Points]\n0=5,5\n";
    }
    ASSERT_TRUE(convert(old));
    std::string fresh = converted();
    // Where a kill lands depends on the speed of the machine, so the checks below accept both
    // outcomes and do not ask for a certain one at a certain delay.
    for (int delay_us : {0, 2000, 8000, 20000, 50000, 120000}) {
        SCOPED_TRACE(delay_us);
        kd_test_write_file(path, old);
        util_unlink((path + ".ver1_back").c_str());
        pid_t child = fork();
        if (child == 0)
            _exit(legacy__upgrade_meas_file(path.c_str(), sheets, 2) ? 0 : 1);
        usleep(delay_us);
        // SIGKILL cannot be caught, so the converter gets no chance to tidy up. A child that has
        // already finished keeps its process id until waitpid, so the signal cannot hit another
        // process.
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        std::string now = converted();
        // The exit status is not checked, as the kill may come after the file was replaced. While
        // the old file is still in place, a missing or unfinished backup is accepted; once the new
        // text is there, the backup must be whole.
        if (now != old) {
            EXPECT_EQ(fresh, now);
            EXPECT_EQ(old, backup());
        }
    }
}

TEST_F(LegacyMeasFile, MarksMeasuredSheetsOfAnOldFile)
{
    // Record 1 has a Sheet_ID and nothing else, so it could not be converted as a measurement, yet
    // it is enough to mark sheet 7. The line of 200 signs at the end is neither a group nor a key
    // and must not disturb the marking.
    kd_test_write_file(path, sample({{"/Measurements/Measure_Count", "2"},
                                     {"/Measurements/1/Sheet_ID", "7"}}) +
                                 std::string(200, '#') + "\n");
    int *measure_ids = nullptr, *annot_ids = nullptr, measure_count = 0, annot_count = 0;
    ASSERT_EQ(1, measure_file_sheet_ids(path.c_str(), &measure_ids, &measure_count, &annot_ids,
                                        &annot_count));
    legacy__mark_measured_sheets(path.c_str(), 2, sheets);
    EXPECT_EQ(1, sheets[0].phase_marks[0][0]);
    EXPECT_EQ(1, sheets[0].phase_marks[0][1]);
    EXPECT_EQ(1, sheets[1].phase_marks[0][1]);
    EXPECT_EQ(0, sheets[1].phase_marks[1][1]) << "first phase only";

    // Nothing may be marked in these cases. In the first, record 0 names sheet 9, which is not
    // listed, and record 1 on the listed sheet 7 is then not marked either. In the others the
    // version or the count rules the file out, although record 0 is present.
    struct mark_case {
        const char* name;
        entries changes;
    } unmarked[] = {
        {"record 0 on a sheet not listed",
         {{"/Measurements/0/Sheet_ID", "9"}, {"/Measurements/Measure_Count", "2"},
          {"/Measurements/1/Sheet_ID", "7"}}},
        {"no version", {{"/Measurements/Version", ""}}},
        {"count 0", {{"/Measurements/Measure_Count", "0"}}},
        {"count 100,001", {{"/Measurements/Measure_Count", "100001"}}},
    };
    for (const mark_case& c : unmarked) {
        SCOPED_TRACE(c.name);
        // Clears the marks left by the calls before, but not the whole records, because the sheet
        // ids set in SetUp are still needed.
        memset(sheets[0].phase_marks, 0, sizeof sheets[0].phase_marks);
        memset(sheets[1].phase_marks, 0, sizeof sheets[1].phase_marks);
        kd_test_write_file(path, sample(c.changes));
        legacy__mark_measured_sheets(path.c_str(), 2, sheets);
        EXPECT_EQ(0, sheets[0].phase_marks[0][1]);
        EXPECT_EQ(0, sheets[1].phase_marks[0][1]);
    }
}

} // namespace
