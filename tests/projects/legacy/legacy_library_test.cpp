// Converting version 1 library files: the recipes' lines as a table of
// cases, the exact output, text bytes and locales, and the loader reading
// the converted file.
#include "projects/legacy_library.h"

#include "core/records/session_info.h"
#include "core/records/vector.h"
#include "core/util_file.h"
#include "tests/support/test_env.h"
#include "ui/library/store/item_db.h"
#include "ui/library/store/library_db.h"
#include "ui/library/store/library_file.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// One recipe's lines, with its multiplier and colour lines.
std::string recipe(const std::string& mult = "1.5", const std::vector<std::string>& colors = {"1,2,3"},
                   const std::string& layer = "layer_num=0", const std::string& desc = "Wall")
{
    // The layer parameter is the complete line, not just a value, so that a case can add text
    // behind it. An empty colour list still writes the `colors:` and `end_colors` lines, which is
    // how a recipe without a colour looks.
    std::string text = "recipe:\n" + layer + "\nraw_units=feet\nraw_desc=Length\nmult=" + mult +
                       "\ndiv=1\nprec=2\nround=0\ntag=Walls\ncode=W-1\ndesc=" + desc +
                       "\nunits=LF\ncolors:\n";
    for (const std::string& c : colors)
        text += c + "\n";
    return text + "end_colors\nend_recipe\n";
}

// The count is text, so that cases can state one that is no number, such as "3x", or one that
// disagrees with the recipes that follow.
std::string old_file(const std::string& count, const std::string& recipes)
{
    return "library_ver=1\nrecipe_count=" + count + "\n" + recipes;
}

struct LegacyLibrary : ::testing::Test {
    std::string path;
    void SetUp() override { path = kd_test_make_dir("legacy") + "/user_5_library.txt"; }
    // Writes the text byte for byte and runs the upgrade on it. The file has to be closed first,
    // or the upgrade could read it before the buffered text is on disk. The result is 1 or 0, and
    // the output goes to a second file beside the input.
    int convert(const std::string& text)
    {
        FILE* file = fopen(path.c_str(), "wb");
        fwrite(text.data(), 1, text.size(), file);
        fclose(file);
        return legacy__upgrade_library(path.c_str());
    }
    std::string upgraded() { return kd_test_read_file(path + "_upgraded"); }
};

TEST_F(LegacyLibrary, RecipeLines)
{
    // The two sides of the limit on colour lines in one recipe: 49 are accepted, 50 refuse the
    // file.
    std::vector<std::string> forty_nine(49, "9,9,9"), fifty(50, "9,9,9");
    const std::string seventy_digits =
        "1725436586697640946858688965569256363112777243042596638790631055949824";
    // One bad recipe refuses the whole file instead of being skipped. Some values are corrected
    // instead: the colour 300,-5,128 comes out as 255,0,128, and a second colour line is ignored.
    // In the case of two equal recipes the second gets recipe_id=1, so the id is the place in the
    // file counted from 0.
    struct convert_case {
        const char* name;
        std::string text;
        int result;
        std::string contains; // in the output when converted
    } cases[] = {
        {"count 0", old_file("0", ""), 1, "recipe_count=0\ncombo_count=0\n"},
        {"count 3x", old_file("3x", ""), 0, ""},
        {"empty count line", "library_ver=1\n\n", 0, ""},
        {"negative count", old_file("-1", ""), 0, ""},
        {"count 100001", old_file("100001", ""), 0, ""},
        {"multiplier 1.5", old_file("1", recipe("1.5")), 1, "mult_1=1.500000\nmult_2=1\n"},
        // 2 to the power 230: 70 digits, written whole.
        {"multiplier of 70 digits", old_file("1", recipe(seventy_digits)), 1,
         "mult_1=" + seventy_digits + ".000000\nmult_2=1\n"},
        {"multiplier 0", old_file("1", recipe("0")), 0, ""},
        {"negative multiplier", old_file("1", recipe("-2")), 0, ""},
        {"multiplier text", old_file("1", recipe("abc")), 0, ""},
        {"multiplier inf", old_file("1", recipe("inf")), 0, ""},
        {"multiplier with a decimal comma", old_file("1", recipe("1,5")), 0, ""},
        {"layer line with more text", old_file("1", recipe("1", {}, "layer_num=0 extra")), 1, "color=\n"},
        {"colours clamped, the first counts", old_file("1", recipe("1", {"300,-5,128", "1,2,3"})), 1,
         "color=255,0,128\nsymbol=0\n"},
        {"colour without blue", old_file("1", recipe("1", {"1,2"})), 0, ""},
        {"49 colour lines", old_file("1", recipe("1", forty_nine)), 1, "color=9,9,9\n"},
        {"50 colour lines", old_file("1", recipe("1", fifty)), 0, ""},
        {"ids are positions", old_file("2", recipe() + recipe()), 1, "recipe_id=1\n"},
        {"file ends inside a recipe", old_file("2", recipe()), 0, ""},
        {"line over 6,000 bytes", old_file("1", recipe("1", {}, "layer_num=0", std::string(6001, 'd'))), 0, ""},
    };
    for (const convert_case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the output of the case before, so that a refused case cannot be judged by a file
        // it did not write.
        util_unlink((path + "_upgraded").c_str());
        EXPECT_EQ(c.result, convert(c.text));
        if (c.result)
            EXPECT_NE(std::string::npos, upgraded().find(c.contains)) << upgraded();
        else
            EXPECT_LT(util_file_size((path + "_upgraded").c_str()), 0) << "no partial output";
    }
}

// Compares the full output, so the order of the lines and the fields that version 1 lacks
// (recipe_id, mult_2, length_width, symbol and the closing counts) are fixed here as well.
TEST_F(LegacyLibrary, WholeOutputAndTextBytes)
{
    // "Béton" in the old code page, and in UTF-8 already: both come out UTF-8.
    ASSERT_EQ(1, convert(old_file("2", recipe("2.5", {}, "layer_num=0", "B\xe9ton") +
                                           recipe("2.5", {}, "layer_num=0", "B\xc3\xa9ton"))));
    std::string one = "recipe:\nrecipe_id=0\nlayer_num=0\nraw_units=feet\nraw_desc=Length\n"
                      "mult_1=2.500000\nmult_2=1\ndiv=1\nprec=2\nround=0\ntag=Walls\ncode=W-1\n"
                      "desc=B\xc3\xa9ton\nunits=LF\nlength_width=0\ncolor=\nsymbol=0\nend_recipe\n";
    std::string two = one;
    // The 11 is the length of "recipe_id=0". The recipes differ in the bytes of their description
    // on input, yet their outputs may differ in the id alone.
    two.replace(two.find("recipe_id=0"), 11, "recipe_id=1");
    EXPECT_EQ("library_ver=2\nrecipe_count=2\n" + one + two + "combo_count=0\nsymbol_count=0\nend_library\n",
              upgraded());
    // The same bytes under a decimal-comma locale.
    std::string first = upgraded();
    // setlocale returns null when the locale is not installed, and this part is then passed over.
    // Under it the C library reads and prints 2.5 with a comma, which must not reach the file.
    if (setlocale(LC_ALL, "de_DE.UTF-8")) {
        ASSERT_EQ(1, convert(old_file("2", recipe("2.5", {}, "layer_num=0", "B\xe9ton") +
                                               recipe("2.5", {}, "layer_num=0", "B\xc3\xa9ton"))));
        // Set back before the comparison, so the tests that follow run with a decimal point again.
        setlocale(LC_ALL, "C.UTF-8");
        EXPECT_EQ(first, upgraded());
    }
    // A failed conversion leaves the last whole output as it was.
    EXPECT_EQ(0, convert(old_file("1", recipe("0"))));
    EXPECT_EQ(first, upgraded());
}

// Loads a version 1 library by way of the normal loader: the conversion happens inside
// load_library, and the file at the library's own path is version 2 afterwards.
TEST_F(LegacyLibrary, TheLoaderReadsTheConvertedFile)
{
    // calloc gives zeroed records, so fields that are not set below start as 0 or null. The test
    // owns both records and frees them itself at the end.
    session_info* s = static_cast<session_info*>(calloc(1, sizeof(session_info)));
    vector* v = static_cast<vector*>(calloc(1, sizeof(vector)));
    ASSERT_EQ(1, item_db__open(&s->item_db));
    std::string text = old_file("2", recipe("12", {"10,20,30"}) + recipe("1", {}, "layer_num=0", "Door"));
    ASSERT_EQ((int)text.size(), util_write_file(path.c_str(), (int)text.size(), text.data()));
    // A heap copy that belongs to this test; it is freed below, just before the record that holds
    // it.
    v->library_path = strdup(path.c_str());
    ASSERT_EQ(1, load_library(&s->item_db, v, nullptr, 0, 0, nullptr, 0, nullptr, nullptr));
    int own = 0;
    library_db__count_entries(&s->item_db, &own, nullptr);
    EXPECT_EQ(2, own);
    EXPECT_EQ(0u, kd_test_read_file(path).find("library_ver=2\n")); // the own file was replaced
    measure_item wall;
    // Entry 0 is the first recipe, with multiplier 12 and colour 10,20,30, which is why the green
    // part is 20.
    ASSERT_EQ(1, library_db__get_entry(&s->item_db, 0, 0, &wall));
    EXPECT_EQ(12, wall.mult_1);
    EXPECT_EQ(1, wall.has_color);
    EXPECT_EQ(20, wall.g);
    // Unloading is given the session and so its item database, and therefore runs while that
    // database is still open.
    unload_library(s, v);
    item_db__close(&s->item_db);
    free(v->library_path);
    free(v);
    free(s);
}

} // namespace
