// The measurement file: the golden file byte for byte, round trips of full
// stores, older keys, the version refusal, the reader's refusals and the
// writer's refusals, failed writes, and the two scanners.
#include "core/records/session_info.h"
#include "core/item_formula.h"
#include "core/report_issue.h"
#include "core/util_file.h"
#include "core/util_file_pages.h"
#include "measure/model/meas_file_limits.h"
#include "tests/measure/model/meas_file_fixture.h"
#include "tests/support/bridge_recorder.h"
#include "tests/support/test_env.h"

#include <clocale>
#include <cmath>
#include <gtest/gtest.h>
#include <csignal>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The text is read from the data folder on each call and returned by value, so a test may change
// its copy freely. Many tests below look for exact pieces of this text, so a change to the golden
// file can break their edits as well as the byte-for-byte comparison.
std::string golden_text()
{
    return kd_test_read_file(std::string(KD_TEST_DATA_DIR) + "/measure/golden_v17.txt");
}

// Replaces the first `from` in `text` by `to`.
std::string edited(std::string text, const std::string& from, const std::string& to)
{
    // The first match alone is replaced, so callers add neighbouring lines to pin down the place
    // they mean: "units=ft\nfactor=48" picks the units of a scale, while "units=ft" alone would
    // take whichever came first.
    size_t at = text.find(from);
    EXPECT_NE(std::string::npos, at) << from;
    // A missing piece is recorded as a failure, but the text still comes back unchanged. The
    // helper also runs inside the initialisers of case tables, where the other cases should still
    // be built and run.
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

// The smallest current file with one group and one measurement.
std::string small_file(const std::string& tool_line, const std::string& points,
                       const std::string& tail = "")
{
    // The tool line comes without its newline, while the points and the tail bring their own. The
    // tail stands between "end_points" and "end_measurement", which is where share lines belong.
    // The measurement names group 9 on sheet 4, the one group written above it.
    return "kendavor measurements:\nmeasurement_ver=17\nscale_count=0\nsymbol_count=0\n"
           "group_count=1\ngroup:\nsheet_id=4\ngroup_id=9\nlocation=L\nunits=ft\ncolor=1,2,3\n"
           "line_width=0\nvalues=\nsymbol_id=0\nend_group\nmeasure_count=1\nmeasurement:\n"
           "group_id=9\nsheet_id=4\n" +
           tool_line + "\nscale=1\nline_thickness=1\nsymbol_size=1\n" + points + tail +
           "end_measurement\nitem_count=0\nannotation_count=0\n";
}

// A store with every tool, deductions, shares, symbols, generics, items
// with variables and every annotation type.
vector_saved* full_store()
{
    vector_saved* store = fixture_golden_store();
    // The golden store holds a second group that its file leaves out, since the golden text says
    // group_count=1. With the flag cleared it is an ordinary group, and the measurements added to
    // group 2 below are written along with it.
    store->groups[1].is_new = 0;
    fixture_add_group(store, 3, 12);
    // Room is made before the slot is filled, as the array may move when it grows. The golden
    // store brings one symbol, so this one lands at index 1, and the third group must name it both
    // by its id 2 and by that index.
    util_array_reserve(store->symbol_count + 1, &store->symbols, &store->symbol_capacity);
    meas_modify__symbol_caution(&store->symbols[store->symbol_count]);
    store->symbols[store->symbol_count++].symbol_id = 2;
    store->groups[2].symbol_id = 2;
    store->groups[2].symbol_index = 1;
    // A point of -1,-1 ends a shape, so these eight points are two triangles with their end marks.
    // The last list is a deduction outline of three corners and its end mark, which the round trip
    // later counts as four points.
    fixture_add_measure(store, 2, MEASURE_TOOL_POLYGON, 48,
                        {{0, 0}, {100, 0}, {100, 100}, {-1, -1}, {5, 5}, {50, 5}, {5, 50}, {-1, -1}},
                        {}, {{10, 10}, {20, 10}, {20, 20}, {-1, -1}});
    // Index 1 is the polygon just added, after the golden store's own measurement at 0. Each inner
    // list is one shape and each pair an item id with a percentage: the first shape gives item 1
    // half, the second gives item 1 all and item 4 99 percent.
    fixture_set_shares(store, 1, {{{1, 50}}, {{1, 100}, {4, 99}}});
    fixture_add_measure(store, 2, MEASURE_TOOL_RECTANGLE_LINE, 48, {{1, 1}, {9, 9}});
    fixture_add_measure(store, 2, MEASURE_TOOL_POLYGON_LINE, 48, {{0, 0}, {9, 0}, {9, 9}, {-1, -1}});
    fixture_add_measure(store, 3, MEASURE_TOOL_LINE, 0.25, {{0, 0}, {300, 400}, {-1, -1}});
    fixture_add_measure(store, 3, MEASURE_TOOL_COUNT, 0.25, {{-1, 90}, {-2, 3}, {10, 10}, {20, 20}});
    // The first shape has no shares and the second has one of 1 percent, so the share must come
    // back with its own shape although the shape before it has nothing to write.
    fixture_set_shares(store, 5, {{}, {{4, 1}}});
    // The reference points into the store's item array, so no further item may be added while it
    // is still being filled in. The id 4 skips 2 and 3 on purpose of the later check that the next
    // free id follows the highest one and not the count.
    measure_item& it = fixture_add_item(store, 4, 3, "Length", 2, "");
    util_strncpy(it.description, "Wall ?Height? high", sizeof it.description);
    util_strncpy(it.raw_units, "m", sizeof it.raw_units);
    util_strncpy(it.units, "m2", sizeof it.units);
    util_strncpy(it.mult_var_1, "?Height?", sizeof it.mult_var_1);
    util_strncpy(it.values, "Height:2.7", sizeof it.values);
    util_strncpy(it.var_desc, "Height of wall", sizeof it.var_desc);
    it.divisor_2 = 3;
    it.addend = -1.25;
    util_strncpy(it.addend_var, "?Waste?", sizeof it.addend_var);
    it.round_up = 1;
    // The golden store has one annotation at index 0, so the annotation of each type lands at the
    // index equal to its type. Types divisible by 3 carry a list of three points, the others a
    // single point, so both forms pass through the file.
    for (int type = 1; type <= 18; type++) {
        saved_annot& a = fixture_add_annot(store, 10 + type, 12, type);
        a.rev = 1;
        a.font = type;
        a.color = {type, 2 * type, 3 * type};
        if (type % 3 == 0) {
            a.points = fixture_points({{1, 2}, {3, 4}, {5, 6}});
            a.point_count = 3;
        } else {
            a.point = {type, -type};
        }
        if (type == ANNOT_SYM)
            a.symbol_id = 2;
    }
    return store;
}

} // namespace

TEST(MeasurementFile, WritesTheGoldenFileByteForByte)
{
    vector_saved* store = fixture_golden_store();
    EXPECT_EQ(golden_text(), fixture_render(store));
    vector_saved__free(store);
}

TEST(MeasurementFile, GoldenFileLoadsAndWritesBackTheSame)
{
    int result = 0;
    vector_saved* store = fixture_load(golden_text(), &result);
    ASSERT_EQ(1, result);
    EXPECT_EQ(2, store->scale_count);
    // The file names the group's symbol by id; the reader has to turn that into a position in the
    // symbol array, here the first.
    EXPECT_EQ(1, store->groups[0].symbol_index == 0);
    EXPECT_STREQ("Two\nlines", store->annotations[0].text);
    EXPECT_EQ(2, store->measurements[0].shape_shares[0].share_count);
    EXPECT_EQ(25, store->measurements[0].shape_shares[0].shares[1].percent);
    EXPECT_STREQ("Slab 4 in", store->items[0].expanded_description);
    // Recalculated from the rectangle less its deduction at 48 ft/inch, 200 dpi.
    EXPECT_GT(store->items[0].raw_quantity, 0);
    // Loading has replaced the stored quantity by a calculated one. With the file's own 138.5 and
    // "138.50" put back, all the rest has to match the golden text byte for byte.
    store->items[0].raw_quantity = 138.5;
    util_strncpy(store->items[0].quantity, "138.50", VS_QUANTITY_SIZE);
    EXPECT_EQ(golden_text(), fixture_render(store));
    vector_saved__free(store);
}

TEST(MeasurementFile, FullStoreRoundTrips)
{
    vector_saved* store = full_store();
    std::string first = fixture_render(store);
    int result = 0;
    vector_saved* back = fixture_load(first, &result);
    ASSERT_EQ(1, result);
    // Six measurements are the golden one and the five added by full_store; nineteen annotations
    // are the golden one and one for each of the 18 types.
    EXPECT_EQ(6, back->measure_count);
    EXPECT_EQ(19, back->annotation_count);
    EXPECT_EQ(2, back->symbol_count);
    EXPECT_EQ(4, back->items[1].item_id);
    // The next id is one past the highest in use: the items have ids 1 and 4, so it is 5, although
    // there are just two of them.
    EXPECT_EQ(5, back->next_item_id);
    EXPECT_STREQ("?Waste?", back->items[1].addend_var);
    EXPECT_EQ(2, back->measurements[1].shape_count);
    EXPECT_EQ(99, back->measurements[1].shape_shares[1].shares[1].percent);
    EXPECT_EQ(1, back->measurements[5].shape_shares[1].shares[0].percent);
    EXPECT_EQ(4, back->measurements[1].deduct_poly_count);
    EXPECT_EQ(3, back->annotations[3].point_count);
    EXPECT_EQ(1, back->annotations[16].symbol_index);
    // Items are recalculated on load (quantities, factors from variables);
    // put the written values back before comparing.
    for (int i = 0; i < back->item_count; i++) {
        // Items are paired by index, which works because the file keeps them in the store's order.
        // Each field the recalculation may touch has to be listed here, or the comparison below
        // would report it as a difference of the file.
        measure_item& b = back->items[i];
        const measure_item& s = store->items[i];
        b.raw_quantity = s.raw_quantity;
        b.mult_1 = s.mult_1;
        b.mult_2 = s.mult_2;
        b.divisor_1 = s.divisor_1;
        b.divisor_2 = s.divisor_2;
        b.addend = s.addend;
        util_strncpy(b.quantity, s.quantity, VS_QUANTITY_SIZE);
    }
    EXPECT_EQ(first, fixture_render(back));
    vector_saved__free(back);
    vector_saved__free(store);
}

TEST(MeasurementFile, FileReadInPagesLoadsAsItsText)
{
    // Large enough that the reader hands pages back while it reads.
    vector_saved* store = full_store();
    // The outline is an ellipse around 1000,1000 in 80 steps of pi/40. Step 20, a quarter turn,
    // gives 1000,1700. All coordinates stay well above zero, so no corner can be taken for the
    // -1,-1 that ends the shape.
    std::vector<geom_point> outline;
    for (int k = 0; k < 80; k++)
        outline.push_back({1000 + (int)(900 * cos(k * M_PI / 40)), 1000 + (int)(700 * sin(k * M_PI / 40))});
    outline.push_back({-1, -1});
    // Each polygon has 81 point lines with its end mark, so 7000 of them give 567,000 lines. Every
    // seventh one also gets a share, which puts share lines at 1000 places throughout the file.
    for (int i = 0; i < 7000; i++) {
        outline[0].x = 100 + i; // no two alike
        const int m = fixture_add_measure(store, 2, MEASURE_TOOL_POLYGON, 48, outline);
        if (i % 7 == 0)
            fixture_set_shares(store, m, {{{4, 50}}});
    }
    const std::string text = fixture_render(store);
    // This guards the test itself: if the fixture or the written form shrank below 6 MiB, the load
    // might no longer reach the paged reading, and the comparisons below would pass without
    // showing anything about it.
    ASSERT_GT(text.size(), 6u << 20);
    const std::string path = kd_test_make_dir("paged_load") + "/m.txt";
    ASSERT_TRUE(kd_test_write_file(path, text));

    int result = 0;
    vector_saved* from_text = fixture_load(text, &result);
    ASSERT_EQ(1, result);
    vector_saved* from_file = fixture_new_store(path);
    ASSERT_EQ(1, load_measure_file_at_path(from_file, nullptr, nullptr));
    EXPECT_EQ(store->measure_count, from_file->measure_count);
    EXPECT_EQ(0, from_file->modified);
    // The two loaded stores are compared with each other and not with the written text, because
    // loading recalculates the items. Both went through the same recalculation, so any difference
    // left comes from the way the text was read.
    EXPECT_EQ(fixture_render(from_text), fixture_render(from_file));

    // A file that cannot be read leaves the store as it was.
    vector_saved* missing = fixture_new_store(path + ".missing");
    EXPECT_EQ(MEAS_FILE_UNREADABLE, load_measure_file_at_path(missing, nullptr, nullptr));
    EXPECT_STREQ((path + ".missing").c_str(), missing->path);
    EXPECT_EQ(0, missing->measure_count);
    vector_saved__free(missing);
    vector_saved__free(from_file);
    vector_saved__free(from_text);
    vector_saved__free(store);
}

TEST(MeasurementFile, FileReadOnInSmallStepsLoadsAsItsText)
{
    // Symbol and generic blocks longer than the reader keeps ahead, a
    // measurement whose points span many steps, and many short entries.
    vector_saved* store = full_store();
    // The ids run from 10 to 609, clear of the ids 1 and 2 that are already in the store.
    for (int s = 0; s < 600; s++) {
        util_array_reserve(store->symbol_count + 1, &store->symbols, &store->symbol_capacity);
        meas_modify__symbol_caution(&store->symbols[store->symbol_count]);
        store->symbols[store->symbol_count++].symbol_id = 10 + s;
    }
    for (int g = 0; g < 1500; g++) {
        util_array_reserve(store->generic_desc_count + 1, &store->generics,
                           &store->generic_desc_capacity);
        // The reference is taken after the reserve above, since growing the array may move it and
        // would leave an earlier reference pointing at freed memory.
        generic_desc& d = store->generics[store->generic_desc_count++];
        snprintf(d.item_num, sizeof d.item_num, "09-%04d", g);
        util_strncpy(d.desc, "Gypsum board on metal studs, two layers", sizeof d.desc);
    }
    // The line has 6000 points and an end mark. Its y values wrap within 0 to 4999: point 200 has
    // 200 * 37 = 7400, which gives 2400. Neighbouring lines therefore differ, and a line lost or
    // read twice at the edge of a step shows up in the rendered text.
    std::vector<geom_point> long_line;
    for (int k = 0; k < 6000; k++)
        long_line.push_back({k, (k * 37) % 5000});
    long_line.push_back({-1, -1});
    fixture_add_measure(store, 3, MEASURE_TOOL_LINE, 0.25, long_line);
    for (int i = 0; i < 3000; i++)
        fixture_add_measure(store, 2, MEASURE_TOOL_POLYGON, 48,
                            {{i, 0}, {i + 100, 0}, {i + 100, 90}, {-1, -1}});
    const std::string lf = fixture_render(store);
    vector_saved__free(store);
    // The same text with two-byte line ends shifts every later line against the page borders, and
    // a "\r" can end one step with its "\n" starting the next.
    std::string crlf;
    for (char c : lf)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);

    // The page size is asked of the system so that the steps are whole pages on any machine. With
    // pages of 4096 bytes the two step sizes are 4096 and 20480.
    const int page = (int)sysconf(_SC_PAGESIZE);
    const std::string path = kd_test_make_dir("paged_steps") + "/m.txt";
    for (const std::string* text : std::vector<const std::string*>{&lf, &crlf})
        for (int step_pages : {1, 5}) {
            SCOPED_TRACE(std::to_string(text->size()) + " bytes, steps of " +
                         std::to_string(step_pages) + " pages");
            ASSERT_TRUE(kd_test_write_file(path, *text));
            int result = 0;
            vector_saved* from_text = fixture_load(*text, &result);
            ASSERT_EQ(1, result);
            util_paged_text pages;
            ASSERT_TRUE(util_paged_text_open(path.c_str(), &pages, (size_t)step_pages * page));
            vector_saved* from_file = fixture_new_store(path);
            EXPECT_EQ(1, load_measure_file_pages(from_file, nullptr, &pages, nullptr));
            EXPECT_FALSE(pages.failed);
            // Without this check the test could pass with a text that was read without any page
            // being used again, which is the very case it is there to cover.
            EXPECT_GT(pages.reused, 0u);
            util_paged_text_free(&pages);
            // The counts add up from full_store and the loops above: 6 + 1 + 3000 measurements, 2
            // + 600 symbols and 1 + 1500 generics.
            EXPECT_EQ(3007, from_file->measure_count);
            EXPECT_EQ(602, from_file->symbol_count);
            EXPECT_EQ(1501, from_file->generic_desc_count);
            EXPECT_EQ(fixture_render(from_text), fixture_render(from_file));
            vector_saved__free(from_file);
            vector_saved__free(from_text);
        }

    // A file that shrinks while it is read is unreadable, whatever of it
    // was read.
    ASSERT_TRUE(kd_test_write_file(path, lf));
    util_paged_text pages;
    ASSERT_TRUE(util_paged_text_open(path.c_str(), &pages, (size_t)page));
    // The file is opened at its full length and cut to half before any of it is loaded, so the
    // loss can be noticed only while reading goes on.
    ASSERT_EQ(0, truncate(path.c_str(), (off_t)lf.size() / 2));
    vector_saved* cut = fixture_new_store(path);
    // Which failure code comes back is left open here; the flag in the pages is what tells a file
    // that could not be read from one with damaged contents.
    EXPECT_NE(1, load_measure_file_pages(cut, nullptr, &pages, nullptr));
    EXPECT_TRUE(pages.failed);
    util_paged_text_free(&pages);
    vector_saved__free(cut);
}

// A measurement's head lines of the writer's own form are read in one go;
// any other form of them (line ends, decimals, older tool words, a "\r"
// after the point count's "\n") reads to the same store line by line, and
// so does every head after it.
TEST(MeasurementFile, MeasurementHeadsOfEveryFormLoadAlike)
{
    vector_saved* store = fixture_new_store();
    fixture_add_scale(store, 1, 100, 8);
    fixture_add_group(store, 2, 1);
    // The forms below change the second of these three measurements. The first one shows that the
    // reading before it is untouched, and the third that the reader stands at the right line after
    // it.
    fixture_add_measure(store, 2, MEASURE_TOOL_COUNT, 48, {{5, 6}, {70, 80}});
    fixture_add_measure(store, 2, MEASURE_TOOL_POLYGON, 48,
                        {{0, 0}, {300, 0}, {0, 400}, {-1, -1}});
    fixture_add_measure(store, 2, MEASURE_TOOL_LINE, 96, {{1, 2}, {30, 40}, {-1, -1}});
    const std::string plain = fixture_render(store);
    vector_saved__free(store);
    const std::string second = "measurement:\ngroup_id=2\nsheet_id=1\ntool=Polygon\nscale=48\n";
    // The edits below rely on the writer giving the polygon's head in just these lines. If the
    // written form changes, the test stops here and not at eight edits that find nothing.
    ASSERT_NE(std::string::npos, plain.find(second));
    // A "-0" is negative zero, which the line-wise read keeps and the
    // writer writes back as it stands.
    const struct {
        // Each `from` holds the polygon's tool word or its point count of 4, as the three heads
        // share their other lines and the edit takes the first match. `written_back` tells whether
        // rendering gives the edited text again or the plain one.
        const char* from;
        const char* to;
        bool written_back;
    } forms[] = {
        {"measurement:\ngroup_id=2\nsheet_id=1\ntool=Polygon",
         "measurement:\r\ngroup_id=2\nsheet_id=1\ntool=Polygon", false},
        {"group_id=2\nsheet_id=1\ntool=Polygon", "group_id=2\r\nsheet_id=1\ntool=Polygon", false},
        {"tool=Polygon\n", "tool=Area\n", false},
        {"tool=Polygon\n", "tool=Polygon\r\n", false},
        {"tool=Polygon\nscale=48\n", "tool=Polygon\nscale=48.0\n", false},
        {"tool=Polygon\nscale=48\nline_thickness=0\n",
         "tool=Polygon\nscale=48\nline_thickness=-0\n", true},
        {"symbol_size=0\npoint_count=4\n", "symbol_size=0\npoint_count=4\n\r", false},
        {"symbol_size=0\npoint_count=4\n", "symbol_size=0\npoint_count=4\r", false},
    };
    for (const auto& form : forms) {
        SCOPED_TRACE(form.to);
        int result = 0;
        const std::string text = edited(plain, form.from, form.to);
        vector_saved* loaded = fixture_load(text, &result);
        ASSERT_EQ(1, result);
        EXPECT_EQ(3, loaded->measure_count);
        EXPECT_EQ(form.written_back ? text : plain, fixture_render(loaded));
        vector_saved__free(loaded);
    }
}

TEST(MeasurementFile, ReadsOlderKeysAndForms)
{
    // The old forms are put into the golden text one after the other and loaded together. Each
    // `from` has to be found in the text as the edits before it left it.
    std::string text = golden_text();
    text = edited(text, "measurement_ver=17", "measurement_ver=3");
    text = edited(text, "line_width=0.5", "length_width=0.5");
    text = edited(text, "item_num=03-100", "code=03-100");
    text = edited(text, "item_id=1\n", "");
    text = edited(text, "divisor_1=1\ndivisor_var_1=\ndivisor_2=1\ndivisor_var_2=\naddend=0\naddend_var=\n",
                  "divisor=4\n");
    text = edited(text, "labor_unit=", "prod_rate=");
    text = edited(text, "item_num=03-110", "code=03-110");
    text = edited(text, "values=Depth:4\nend_item", "values=Depth:4\nvalue_set=x\nend_item");
    text = edited(text, "ref_url_desc=Site\nref_url_count=1\nurl=https://example.com/a b\ndesc=Details\nend_ref_urls\n",
                  "ref_url=https://old.example\n");
    text = edited(text, "flip=0\n", "");
    text = edited(text, "ref_volume_id=-3", "ref_volume_id=5");
    int result = 0;
    vector_saved* store = fixture_load(text, &result);
    ASSERT_EQ(1, result);
    EXPECT_EQ(0.5, store->groups[0].line_width);
    EXPECT_STREQ("03-100", store->generics[0].item_num);
    // The item's id line was removed above, so this id was given out by the reader.
    EXPECT_EQ(1, store->items[0].item_id);
    // The six divisor and addend lines were replaced by a single "divisor=4". Its value goes to
    // the first divisor, and the second one is left at 1 so that dividing by it changes nothing.
    EXPECT_EQ(4, store->items[0].divisor_1);
    EXPECT_EQ(1, store->items[0].divisor_2);
    EXPECT_EQ(0.02, store->items[0].labor_unit);
    EXPECT_EQ(1, store->annotations[0].ref_url_count);
    EXPECT_STREQ("https://old.example", store->annotations[0].ref_urls[0].url);
    // The 5 written in this version 3 text is not taken over: the store gets -3, the same value
    // the golden file has.
    EXPECT_EQ(-3, store->annotations[0].ref_volume_id);
    vector_saved__free(store);

    // The tool words of older files.
    store = fixture_load(small_file("tool=Area", "point_count=4\n0,0\n9,0\n9,9\n-1,-1\nend_points\n"), &result);
    ASSERT_EQ(1, result);
    EXPECT_EQ(MEASURE_TOOL_POLYGON, store->measurements[0].tool);
    store->modified = 1;
    // An older word is accepted on reading but not written again, so a file takes on the current
    // words the next time it is saved.
    EXPECT_NE(std::string::npos, fixture_render(store).find("tool=Polygon\n"));
    vector_saved__free(store);
    store = fixture_load(small_file("tool=Length", "point_count=3\n0,0\n9,0\n-1,-1\nend_points\n"), &result);
    ASSERT_EQ(1, result);
    EXPECT_EQ(MEASURE_TOOL_LINE, store->measurements[0].tool);
    vector_saved__free(store);
    // A tool word is read up to a zero byte in its line, as it always was.
    store = fixture_load(small_file(std::string("tool=Line\0z", 11), "point_count=2\n0,0\n9,0\nend_points\n"),
                         &result);
    ASSERT_EQ(1, result);
    // The zero byte is part of the text because the string was built with its length of 11. Built
    // from the bare literal it would end after "tool=Line", and the case would test nothing.
    EXPECT_EQ(MEASURE_TOOL_LINE, store->measurements[0].tool);
    vector_saved__free(store);
}

// Text boxes of version 7 files are their current revision; other
// versions keep the flag as written, and other types never get it.
TEST(MeasurementFile, Version7TextBoxesAreTheLastRevision)
{
    // The golden text has last=1. All cases start from last=0, so that a 1 in the store can have
    // come only from the reader's own rule.
    const std::string not_last = edited(golden_text(), "last=1\n", "last=0\n");
    struct {
        const char* version;
        const char* type;
        int last;
    } cases[] = {
        {"measurement_ver=7", "type=textbox", 1},
        {"measurement_ver=8", "type=textbox", 0},
        {"measurement_ver=7", "type=label", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.version) + " " + c.type);
        std::string text = edited(not_last, "measurement_ver=17", c.version);
        text = edited(text, "type=textbox", c.type);
        int result = 0;
        vector_saved* store = fixture_load(text, &result);
        ASSERT_EQ(1, result);
        ASSERT_EQ(1, store->annotation_count);
        EXPECT_EQ(c.last, store->annotations[0].last);
        vector_saved__free(store);
    }
}

TEST(MeasurementFile, RefusesNewerVersionWithMessage)
{
    // The list of notices is shared between tests in this process, so it is emptied first;
    // otherwise a notice from an earlier test would upset the count below.
    bridge_recorder_upgrade_notices().clear();
    int result = 0;
    vector_saved* store = fixture_load(edited(golden_text(), "measurement_ver=17", "measurement_ver=18"), &result);
    EXPECT_EQ(0, result);
    ASSERT_EQ(1u, bridge_recorder_upgrade_notices().size());
    EXPECT_EQ("The measurement file for this Volume has\nbeen updated by a newer version of\n"
              "Kendavor. Please update Kendavor.",
              bridge_recorder_upgrade_notices()[0]);
    EXPECT_EQ(nullptr, store->path); // never written over the newer file
    vector_saved__free(store);
}

TEST(MeasurementFile, HeadersAndEmptyTexts)
{
    struct {
        const char* what;
        std::string text;
        // A text without content counts as loaded, with 1, so a volume that has no measurements
        // yet is no error. The header of the older form has its own result, -1, which sets it
        // apart from the 0 of a damaged or newer file.
        int result;
        int scope;
    } cases[] = {
        {"empty", "", 1, 0},
        {"blank lines only", "\n\r\n\n", 1, 0},
        {"older header", "kendavor measurements ver1\n", -1, 0},
        {"leading blank line", "\n" + golden_text(), 1, 0},
        {"empty scope", "kendavor scope:\nmeasurement_ver=17\nscale_count=0\nsymbol_count=0\n"
                        "group_count=0\nmeasure_count=0\nitem_count=0\nannotation_count=0\n", 1, 1},
        {"CR line ends", edited(golden_text(), "\n", "\r"), 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int result = 0;
        std::string text = c.text;
        // The edit in the table turned just the first line end into a "\r". The rest are changed
        // here, on a copy, as the cases themselves are const.
        if (std::string(c.what) == "CR line ends")
            for (char& ch : text)
                if (ch == '\n')
                    ch = '\r';
        vector_saved* store = fixture_load(text, &result);
        EXPECT_EQ(c.result, result);
        EXPECT_EQ(c.scope, store->is_scope);
        vector_saved__free(store);
    }
}

TEST(MeasurementFile, ReaderValuesAndRepairs)
{
    int result = 0;
    std::string text = edited(golden_text(), "units=ft\nfactor=48", "units=1234567890123\nfactor=48");
    text = edited(text, "font=10", "font=0");
    vector_saved* store = fixture_load(text, &result);
    ASSERT_EQ(1, result);
    // The thirteen characters are not cut short: the reader puts a fixed word in their place and
    // carries on, as it does with the legend's font of 0, which becomes 2.
    EXPECT_STREQ("invalid", store->scales[0].units);
    EXPECT_EQ(2, store->legends[0].font);
    vector_saved__free(store);

    // A Line without its terminator gets one, and the repair is reported.
    std::unique_ptr<session_info> session(new session_info());
    // This load goes through load_measure_file itself, because the repair is reported by way of a
    // session and fixture_load takes none.
    const std::string line = small_file("tool=Line", "point_count=2\n0,0\n350,20\nend_points\n");
    store = fixture_new_store();
    result = load_measure_file(store, session.get(), line.data(), (int)line.size(), nullptr);
    ASSERT_EQ(1, result);
    ASSERT_EQ(3, store->measurements[0].point_count);
    EXPECT_EQ(-1, store->measurements[0].points[2].x);
    // The added end mark counts as a saved point too. The writer puts out just the saved points,
    // so with 2 here the repair would be missing from the next file.
    EXPECT_EQ(3, store->measurements[0].points_saved);
    std::string message;
    ASSERT_TRUE(report__issue_reported(&message));
    EXPECT_EQ("had to add missing terminator to meas, ver = 17", message);
    vector_saved__free(store);

    // Item ids start at 1 whatever a damaged id line says.
    store = fixture_load(edited(small_file("tool=Count", "point_count=1\n1,1\nend_points\n"),
                                "item_count=0\n", "item_count=0\nnext_item_id=-4\n"),
                         &result);
    ASSERT_EQ(1, result);
    EXPECT_EQ(1, store->next_item_id);
    vector_saved__free(store);

    // A measurement without points is read and dropped.
    store = fixture_load(small_file("tool=Count", "point_count=0\nend_points\nstates_count=0\n"), &result);
    EXPECT_EQ(1, result);
    // The file's count says 1 and the store has none, so code after the load has to go by the
    // store's own count.
    EXPECT_EQ(0, store->measure_count);
    vector_saved__free(store);

    // Colours are clamped; a part that does not parse stops the rest.
    store = fixture_load(edited(small_file("tool=Count", "point_count=1\n1,1\nend_points\n"),
                                "color=1,2,3", "color=300,-5,99999999999"), &result);
    ASSERT_EQ(1, result);
    EXPECT_EQ(255, store->groups[0].color.r);
    EXPECT_EQ(0, store->groups[0].color.g);
    // The third part is too large for an int and so does not parse. It is not clamped to 255 the
    // way the 300 is; blue is simply left at 0.
    EXPECT_EQ(0, store->groups[0].color.b);
    vector_saved__free(store);
}

TEST(MeasurementFile, ShareLines)
{
    // A share line starts with the shape's number, counted from 1, and then has an item id and a
    // share for each item: "1-12:1,14:.25" gives shape 1 to item 12 in full and to item 14 by 25
    // percent. A share of zero, three decimals, item id 0 and an id of eight digits are refused.
    struct {
        const char* states;
        int result;
    } cases[] = {
        {"states_count=1\n1-12:1,14:.25\nend_states\n", 1},
        {"states_count=1\n1-12:.0\nend_states\n", 0},
        {"states_count=1\n1-12:.100\nend_states\n", 0},
        {"states_count=2\n1-12:1\n1-13:1\nend_states\n", 0}, // more lines than shapes
        {"states_count=1\n2-12:1\nend_states\n", 0},           // no shape 2
        {"states_count=1\n1-0:1\nend_states\n", 0},
        {"states_count=1\n1-12:1-13:.5\nend_states\n", 1},
        {"states_count=1\n1-12345678:1\nend_states\n", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.states);
        int result = 0;
        // A rectangle of two points is a single shape, which is why a second share line or a shape
        // number 2 makes the load fail.
        vector_saved* store = fixture_load(
            small_file("tool=Rectangle", "point_count=2\n0,0\n10,10\nend_points\n", c.states), &result);
        EXPECT_EQ(c.result, result);
        if (result == 1 && std::string(c.states).find("14:.25") != std::string::npos) {
            const shape_shares& s = store->measurements[0].shape_shares[0];
            ASSERT_EQ(2, s.share_count);
            // A share written as 1 is stored as 100 percent and .25 as 25, so the store holds
            // whole percentages and needs no fractions.
            EXPECT_EQ(100, s.shares[0].percent);
            EXPECT_EQ(14, s.shares[1].item_id);
            EXPECT_EQ(25, s.shares[1].percent);
        }
        vector_saved__free(store);
    }
}

TEST(MeasurementFile, DamagedFilesFail)
{
    std::string g = golden_text();
    // Each case spoils one thing in a text that otherwise loads, so a failure points to one rule.
    // Limits are passed by the least amount: 251 characters of description where 250 are kept, and
    // 1,000,001 measurements. The cut at 60 bytes comes shortly after the title and version lines,
    // which take 42.
    struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"unknown tool", edited(g, "tool=Rectangle", "tool=Circle")},
        {"unknown annotation type", edited(g, "type=textbox", "type=note")},
        {"missing end line", edited(g, "end_group\n", "")},
        {"group count runs out", edited(g, "group_count=1", "group_count=2")},
        {"measurement of no group", edited(g, "measurement:\ngroup_id=1", "measurement:\ngroup_id=7")},
        {"unknown raw kind", edited(g, "raw_what=Area", "raw_what=Volume")},
        {"precision 4", edited(g, "precision=2", "precision=4")},
        {"no number", edited(g, "factor=48", "factor=abc")},
        {"zero factor", edited(g, "factor=48", "factor=0")},
        {"legend at -1", edited(g, "center=100,200", "center=-1,200")},
        {"group without sheet", edited(g, "group:\nsheet_id=11", "group:\nsheet_id=0")},
        {"negative font", edited(g, "font=12", "font=-1")},
        {"point without comma", edited(g, "200,100", "200 100")},
        {"long description", edited(g, "Slab ?Depth? in", std::string(251, 'd'))},
        {"no units", edited(g, "units=sq ft\nquantity", "units=\nquantity")},
        {"huge measure count", edited(g, "measure_count=1", "measure_count=1000001")},
        {"huge point count", edited(g, "point_count=2\n0,0", "point_count=999999999\n0,0")},
        {"cut after header", g.substr(0, 60)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int result = 0;
        vector_saved* store = fixture_load(c.text, &result);
        EXPECT_EQ(0, result);
        // With its path gone, a store that was filled in part cannot be written over the damaged
        // file, from which something may still be recovered.
        EXPECT_EQ(nullptr, store->path);
        vector_saved__free(store);
    }
}

TEST(MeasurementFile, HugeCountsTakeNoMemoryBeforeRecordsArrive)
{
    std::string text = "kendavor measurements:\nmeasurement_ver=17\nscale_count=0\nsymbol_count=100000\n";
    int result = 0;
    vector_saved* store = fixture_load(text, &result);
    EXPECT_EQ(0, result);
    // The text ends right after its count of 100,000. The capacity has to follow the records that
    // were read and not the count, so that a short damaged file cannot ask for a huge block of
    // memory.
    EXPECT_LT(store->symbol_capacity, 1000);
    vector_saved__free(store);
    text = "kendavor measurements:\nmeasurement_ver=17\nscale_count=0\nsymbol_count=0\n"
           "group_count=0\nmeasure_count=0\nitem_count=1000000\nitem:\n";
    store = fixture_load(text, &result);
    EXPECT_EQ(0, result);
    EXPECT_LT(store->item_capacity, 1000);
    vector_saved__free(store);
}

TEST(MeasurementFile, ScopeFileKeepsStoredQuantities)
{
    std::string text = edited(golden_text(), "kendavor measurements:", "kendavor scope:");
    int result = 0;
    vector_saved* store = fixture_load(text, &result);
    ASSERT_EQ(1, result);
    EXPECT_EQ(1, store->is_scope);
    // Unlike a measurement file, a scope file is not recalculated on load. The stored numbers
    // stand, and the text below is equal without putting any value back.
    EXPECT_EQ(138.5, store->items[0].raw_quantity);
    EXPECT_STREQ("138.50", store->items[0].quantity);
    EXPECT_EQ(text, fixture_render(store));
    vector_saved__free(store);
}

TEST(MeasurementFile, WriterKeepsEveryFileLoadable)
{
    vector_saved* store = fixture_golden_store();
    measure_item& it = store->items[0];
    // The description gets 400 characters, and the zero byte is set by hand because memset leaves
    // none.
    memset(it.description, 'x', 400);
    it.description[400] = 0;
    util_strncpy(it.item_num, "A\r\nB", sizeof it.item_num);
    util_strncpy(store->groups[0].units, "square\nfeet-long", sizeof store->groups[0].units);
    util_strncpy(store->groups[0].location, "Level\r1", sizeof store->groups[0].location);
    // The annotation owns its text as malloc memory, so the old one is freed and the new one made
    // with strdup; freeing the store at the end releases it.
    free(store->annotations[0].text);
    std::string long_text(2500, 'y');
    long_text.replace(1997, 1, "\n");
    long_text += "\r\nend";
    store->annotations[0].text = strdup(long_text.c_str());
    store->measurements[0].scale = std::nan("");
    store->items[0].raw_quantity = std::nan("");
    store->annotations[0].font = -3;
    // A measurement whose group is gone, and an unfinished item.
    fixture_add_measure(store, 2, MEASURE_TOOL_LINE, 1, {{0, 0}, {1, 1}, {-1, -1}});
    fixture_add_item(store, 9, 1, "", -1, "unfinished");
    // A shape with more shares than a line may hold.
    std::vector<item_share> many;
    for (int i = 1; i <= 400; i++)
        many.push_back({1000000 + i, 50});
    fixture_set_shares(store, 0, {many});

    std::string text = fixture_render(store);
    // The writer changes the store as well as the text: a quantity that is not a number becomes 0
    // in both, so the two still agree after the write.
    EXPECT_EQ(0, store->items[0].raw_quantity); // repaired in the store
    int result = 0;
    vector_saved* back = fixture_load(text, &result);
    ASSERT_EQ(1, result);
    EXPECT_EQ(1, back->measure_count);
    EXPECT_EQ(1, back->item_count);
    EXPECT_EQ(250u, strlen(back->items[0].description));
    EXPECT_STREQ("A  B", back->items[0].item_num);
    // The line break becomes a space and the units end after twelve characters: "square" is 6, the
    // space 7, "feet" 11 and the hyphen 12.
    EXPECT_STREQ("square feet-", back->groups[0].units);
    EXPECT_STREQ("Level 1", back->groups[0].location);
    // Of the 400 shares, 100 come back. The writer shortens the list because a share line that is
    // too long would make the whole file fail on the next load.
    EXPECT_EQ(100, back->measurements[0].shape_shares[0].share_count);
    EXPECT_EQ(0, back->annotations[0].font);
    EXPECT_LE(strlen(back->annotations[0].text), 2000u);
    // The line break counts as two of the 2000 characters, since it is written as two. The 1997
    // before it and these two make 1999, so it just fits and must survive the cut.
    EXPECT_EQ('\n', back->annotations[0].text[1997]);
    vector_saved__free(back);
    vector_saved__free(store);
}

TEST(MeasurementFile, WriteRefusalsLeaveFlags)
{
    std::string folder = kd_test_make_dir("refusals");
    vector_saved* store = fixture_new_store(folder + "/m.txt");
    fixture_vector fv(store);
    // It starts at 5 so that the 0 below shows the call has set it.
    int length = 5;
    EXPECT_EQ(nullptr, measure_write_file(fv.v, &length)); // not modified
    EXPECT_EQ(0, length);
    store->modified = 1;
    fixture_add_annot(store, 1, 1, ANNOT_LINE);
    EXPECT_EQ(nullptr, measure_write_file(fv.v, &length)); // annotation but no scale
    EXPECT_EQ(0, length);
    // A refusal gives null with a length of 0 and leaves the store marked as modified, so the
    // changes are still waiting for a later write. No file may have been made either, which is
    // what the size of -1 below tells.
    EXPECT_EQ(1, store->modified);
    EXPECT_EQ(0, store->upload_pending);
    EXPECT_EQ(-1, util_file_size((folder + "/m.txt").c_str()));
    fixture_add_scale(store, 1, 100, 1);
    char* text = measure_write_file(fv.v, &length);
    ASSERT_NE(nullptr, text);
    // The returned text belongs to the caller, who frees it, and has to be the same bytes that
    // went to the file, since an upload is now pending for them.
    EXPECT_EQ(std::string(text, length), kd_test_read_file(folder + "/m.txt"));
    EXPECT_EQ(0, store->modified);
    EXPECT_EQ(1, store->upload_pending);
    free(text);
    vector_saved__free(store);
}

TEST(MeasurementFile, FailedWriteKeepsStoreAndOldFile)
{
    std::string folder = kd_test_make_dir("failed_write");
    std::string path = folder + "/m.txt";
    ASSERT_TRUE(kd_test_write_file(path, "previous file\n"));
    vector_saved* store = fixture_golden_store();
    free(store->path);
    store->path = strdup(path.c_str());
    store->modified = 1;
    fixture_vector fv(store);
    // A full disk: no file may grow beyond 100 bytes while writing.
    struct rlimit saved;
    getrlimit(RLIMIT_FSIZE, &saved);
    struct rlimit small = saved;
    // Just the soft limit is lowered. The hard limit stays as it was, so the process may raise the
    // soft one again without special rights.
    small.rlim_cur = 100;
    // A write past the limit raises this signal, whose default action ends the process. Ignored,
    // it lets the write return an error, as a full disk does. It has to be set before the limit
    // is.
    void (*old_handler)(int) = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &small));
    int length = 0;
    char* text = measure_write_file(fv.v, &length);
    // The limit holds for the whole process, so it is lifted before anything else is checked; the
    // test's own report may be going to a file too.
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, old_handler);
    EXPECT_EQ(nullptr, text);
    // A length of -1 marks a write that failed, as opposed to the 0 of a write that was refused.
    EXPECT_EQ(-1, length);
    EXPECT_EQ(1, store->modified);
    EXPECT_EQ(0, store->upload_pending);
    // The old file is still whole, which it could not be if the new text were written straight
    // over it. This protects the user's last good file.
    EXPECT_EQ("previous file\n", kd_test_read_file(path));
    EXPECT_EQ(1, store->measure_count);
    // The next write, with room again, puts the whole store in place.
    text = measure_write_file(fv.v, &length);
    ASSERT_NE(nullptr, text);
    EXPECT_EQ(golden_text(), kd_test_read_file(path));
    free(text);
    vector_saved__free(store);
}

TEST(MeasurementFile, WriteOverMissingFolderFails)
{
    vector_saved* store = fixture_golden_store();
    store->modified = 1; // path is /nonexistent/unused.txt
    fixture_vector fv(store);
    int length = 0;
    EXPECT_EQ(nullptr, measure_write_file(fv.v, &length));
    EXPECT_EQ(-1, length);
    EXPECT_EQ(1, store->modified);
    EXPECT_EQ(1, store->measure_count);
    vector_saved__free(store);
}

TEST(MeasurementFile, GenericsFromFileAndAbsentBlock)
{
    std::string path = kd_test_make_dir("generics") + "/g.txt";
    ASSERT_TRUE(kd_test_write_file(path, "generic_desc_count=1\n\ngeneric:\ncode=7\n\ndesc=Seven\nend_generic\nnext\n"));
    FILE* file = fopen(path.c_str(), "rb");
    ASSERT_TRUE(file);
    char line[4200];
    generic_desc* list = nullptr;
    int count = 0, capacity = 0;
    // No text in memory is passed, so the block is read from the open file. The list starts as
    // null with no capacity and is grown by the call. Blank lines within the block are passed
    // over, and "code" is read as the item number.
    ASSERT_EQ(1, mea_read__read_generics(nullptr, 0, nullptr, file, 1, line, sizeof line, &count,
                                         &list, &capacity));
    ASSERT_EQ(1, count);
    EXPECT_STREQ("Seven", list[0].desc);
    EXPECT_EQ(1, list[0].from_library);
    // The next block is absent: the file offset is put back.
    ASSERT_EQ(1, mea_read__read_generics(nullptr, 0, nullptr, file, 1, line, sizeof line, &count,
                                         &list, &capacity));
    // This reads on from the file's own offset, so it shows that looking for a block that is not
    // there has used up nothing of what follows.
    ASSERT_TRUE(fgets(line, sizeof line, file));
    EXPECT_STREQ("next\n", line);
    // The library reader's form reads the same block.
    rewind(file);
    ASSERT_EQ(1, mea_read__read_generics(nullptr, file, 0, nullptr, &count, &list, &capacity));
    // The reader adds to the list it is given and does not replace it, so the same block read
    // again becomes a second entry.
    ASSERT_EQ(2, count);
    EXPECT_STREQ("7", list[1].item_num);
    EXPECT_EQ(0, list[1].from_library);
    fclose(file);
    free(list);
}

TEST(MeasurementFile, Scanners)
{
    std::string folder = kd_test_make_dir("scan");
    vector_saved* store = full_store();
    std::string text = fixture_render(store);
    vector_saved__free(store);
    std::string path = folder + "/full.txt";
    ASSERT_TRUE(kd_test_write_file(path, text));
    EXPECT_TRUE(mea_read__has_content(path.c_str()));

    int *measures = nullptr, *annots = nullptr, nm = 0, na = 0;
    EXPECT_EQ(0, measure_file_sheet_ids(path.c_str(), &measures, &nm, &annots, &na));
    // The six measurements and nineteen annotations lie on two sheets, and each sheet is given
    // once. Both lists are new memory that the caller frees.
    ASSERT_EQ(2, nm);
    EXPECT_EQ(11, measures[0]);
    EXPECT_EQ(12, measures[1]);
    ASSERT_EQ(2, na);
    EXPECT_EQ(11, annots[0]);
    EXPECT_EQ(12, annots[1]);
    free(measures);
    free(annots);

    std::string old = folder + "/old.txt";
    ASSERT_TRUE(kd_test_write_file(old, "kendavor measurements ver1\n"));
    EXPECT_EQ(1, measure_file_sheet_ids(old.c_str(), &measures, &nm, &annots, &na));
    EXPECT_FALSE(mea_read__has_content(old.c_str()));
    // A missing file is not an error for this scanner: it gives 0 with empty counts, and 1 is kept
    // for a file of the older form.
    EXPECT_EQ(0, measure_file_sheet_ids((folder + "/missing").c_str(), &measures, &nm, &annots, &na));
    EXPECT_EQ(0, nm);

    std::string empty = folder + "/empty.txt";
    ASSERT_TRUE(kd_test_write_file(empty, "kendavor measurements:\nmeasurement_ver=17\nscale_count=0\n"
                                          "symbol_count=0\ngroup_count=0\nmeasure_count=0\n"
                                          "item_count=0\nannotation_count=0\n"));
    // A valid file whose counts are all 0 has no content, so a file that merely exists must not be
    // taken for one with measurements.
    EXPECT_FALSE(mea_read__has_content(empty.c_str()));
}

TEST(MeasurementFile, LimitsApplyWhereTextsEnterTheStore)
{
    vector_saved* store = fixture_golden_store();
    // The changes are made to a copy, as a caller would hand them in, so the store sees them only
    // through the update call that applies the limits.
    measure_item in = store->items[0];
    memset(in.description, 'd', 600);
    in.description[600] = 0;
    util_strncpy(in.units, "sq\r\nft", sizeof in.units);
    ASSERT_EQ(1, vector_saved__update_item(store, 0, 0, &in));
    EXPECT_EQ(250u, strlen(store->items[0].description));
    EXPECT_STREQ("sq  ft", store->items[0].units);
    vector_saved__free(store);

    // A line break takes two of the 2000, so after 1999 characters it would make 2001 and is
    // dropped. The two bytes of the accented letter also make 2001, and dropping just the last
    // would leave an invalid half.
    struct {
        std::string text;
        std::string fitted;
    } cases[] = {
        {"a\r\nb\rc\n", "a\nb\nc\n"},
        {std::string(1999, 'x') + "\n", std::string(1999, 'x')}, // "\n" would pass 2,000
        {std::string(1999, 'x') + "\xc3\xa9", std::string(1999, 'x')}, // never half a character
        {std::string(2000, 'x'), std::string(2000, 'x')},
    };
    for (const auto& c : cases) {
        // The function shortens the text in place, so it needs a writable copy that ends with a
        // zero byte.
        std::vector<char> text(c.text.begin(), c.text.end());
        text.push_back(0);
        meas_limits__fit_annot_text(text.data());
        EXPECT_EQ(c.fitted, std::string(text.data()));
    }
}

TEST(MeasurementFile, NumbersIgnoreADecimalCommaLocale)
{
    if (!setlocale(LC_NUMERIC, "de_DE.UTF-8"))
        GTEST_SKIP() << "no decimal-comma locale installed";
    vector_saved* store = fixture_golden_store();
    std::string text = fixture_render(store);
    int result = 0;
    vector_saved* back = fixture_load(text, &result);
    // The locale belongs to the whole process. It is put back before the checks so that a failed
    // ASSERT, which leaves the function early, cannot pass the decimal comma on to later tests.
    setlocale(LC_NUMERIC, "C.UTF-8");
    EXPECT_EQ(golden_text(), text);
    ASSERT_EQ(1, result);
    EXPECT_EQ(0.25, back->scales[1].factor);
    EXPECT_EQ(0.125, back->measurements[0].symbol_size);
    vector_saved__free(back);
    vector_saved__free(store);
}

TEST(MeasurementFile, WritesOnlyCommittedPointsAndKeptGroups)
{
    vector_saved* store = fixture_golden_store();
    int m = fixture_add_measure(store, 1, MEASURE_TOOL_LINE, 48, {{0, 0}, {5, 5}, {-1, -1}});
    // Without a saved point this measurement is left out altogether. The store then has three
    // measurements and the file counts two: the golden one and the polygon below.
    store->measurements[m].points_saved = 0; // drawn, not committed
    int open = fixture_add_measure(store, 1, MEASURE_TOOL_POLYGON, 48,
                                   {{0, 0}, {9, 0}, {9, 9}, {-1, -1}, {1, 1}});
    // The first four of five points are saved: the triangle and its end mark. The 1,1 of the shape
    // still being drawn must not reach the file, where it would be a shape without an end.
    store->measurements[open].points_saved = 4; // the open shape's point stays out
    store->groups[1].is_new = 1;
    fixture_add_group(store, 3, 11); // the new group is no longer the last: written
    std::string text = fixture_render(store);
    EXPECT_NE(std::string::npos, text.find("measure_count=2\n"));
    EXPECT_NE(std::string::npos, text.find("group_count=3\n"));
    EXPECT_NE(std::string::npos, text.find("point_count=4\n0,0\n9,0\n9,9\n-1,-1\nend_points"));
    vector_saved__free(store);
}
