// Library files read and written through a real in-memory SQLite and real
// files: the version 11 round trip, older keys and versions, the rules of
// shared libraries, and damaged files that must fail without harm.
#include "ui/library/store/library_file.h"

#include "core/records/session_info.h"
#include "core/util_string.h"
#include "core/records/vector.h"
#include "tests/support/test_env.h"
#include "tests/ui/library/store/library_file_services_double.h"
#include "tests/ui/library/store/library_fixture.h"
#include "ui/library/store/library_db.h"
#include "ui/library/store/library_edit.h"

#include <clocale>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

// A version 11 file exactly as the writer makes it.
const char* const v11_file =
    "library_ver=11\n"
    "next_entry_id=12\n"
    "entry_count=2\n"
    "entry:\nentry_id=3\nraw_units=feet\nraw_desc=Length\nmult_1=1\nmult_var_1=\nmult_2=2.5\n"
    "mult_var_2=?Height?\ndiv_1=1\ndiv_var_1=\ndiv_2=1\ndiv_var_2=\naddend=0\naddend_var=\n"
    "labor_unit=0.125\nprec=2\nround=0\ntag1=Walls\ntag2=Interior\ntag3=\nitem_num=W-1\n"
    "desc=Paint walls\nvar_desc=Paint walls ?Height? high\nunits=SF\nline_width=0\n"
    "line_width_var=\ncolor=255,0,7\nsymbol_id=1\nend_entry\n"
    "entry:\nentry_id=7\nraw_units=each\nraw_desc=Count\nmult_1=1\nmult_var_1=\nmult_2=1\n"
    "mult_var_2=\ndiv_1=12\ndiv_var_1=\ndiv_2=1\ndiv_var_2=\naddend=0.5\naddend_var=\n"
    "labor_unit=0\nprec=0\nround=1\ntag1=\ntag2=\ntag3=\nitem_num=\ndesc=Doors 100%_sure\n"
    "var_desc=\nunits=EA\nline_width=3\nline_width_var=\ncolor=\nsymbol_id=0\nend_entry\n"
    "symbol_count=1\nsymbol:\nsymbol_id=1\nsymbol_name=Box\narea_count=1\n"
    "area=S,4,-10,-10,10,-10,10,10,-10,10\nend_symbol\n"
    "generic_desc_count=1\ngeneric:\nitem_num=W-1\ndesc=Painting\nend_generic\n"
    "alias_count=2\nalias:\nsource_id=0\nentry_id=3\ntag1=Exterior\ntag2=\ntag3=\nend_alias\n"
    "alias:\nsource_id=0\nentry_id=7\ntag1=\ntag2=\ntag3=\nend_alias\n"
    "end_library\n";

// One old-style entry: "recipe" keys, no div_2 block, one tag, old names.
const char* const old_entry =
    "recipe:\nrecipe_id=%d\nlayer_num=4\nraw_units=feet\nraw_desc=Length\nmult_1=1\nmult_2=1\n"
    "div=4\nprod_rate=2\nprec=1\nround=0\ntag=Old\ncode=O-%d\ndesc=Old entry\nunits=LF\n"
    "value_set=x\nlength_width=0\ncolor=%s\nsymbol=0\nend_recipe\n";

// Keeps a database and a temporary folder for one test. vec->library is left null here and comes
// into being with the first load, own or shared; load_own and load_shared write the text to a real
// file first, so that the reader and writer work on disk.
struct LibraryFile : ::testing::Test {
    session_info* session = nullptr;
    vector* vec = nullptr;
    std::string folder;

    void SetUp() override
    {
        library_double_reset();
        session = static_cast<session_info*>(calloc(1, sizeof(session_info)));
        vec = static_cast<vector*>(calloc(1, sizeof(vector)));
        ASSERT_EQ(1, item_db__open(&session->item_db));
        folder = kd_test_make_dir("library");
        // strdup, because TearDown and the last test release the path with free. The file name
        // must be the one that load_own writes.
        vec->library_path = strdup((folder + "/user_5_library.txt").c_str());
    }
    void TearDown() override
    {
        // Unloading needs both the open database and vec, so it comes before the close and the
        // frees. It also has to cope with a test that loaded nothing.
        unload_library(session, vec);
        item_db__close(&session->item_db);
        free(vec->library_path);
        free(vec);
        free(session);
    }

    std::string write(const std::string& name, const std::string& text)
    {
        std::string path = folder + "/" + name;
        EXPECT_TRUE(kd_test_write_file(path, text));
        return path;
    }
    // Writes the text over the own file and loads it as source 0. The null path makes the loader
    // use vec->library_path.
    int load_own(const std::string& text)
    {
        write("user_5_library.txt", text);
        return load_library(&session->item_db, vec, nullptr, 0, 0, nullptr, 0, nullptr, nullptr);
    }
    // The source number goes into the file name as well as into the load. Number 5 would overwrite
    // the own library, which lies in the same folder as user_5_library.txt.
    int load_shared(const std::string& text, int source, int global,
                    const lib_subst* substs = nullptr, int subst_count = 0)
    {
        std::string path = write("user_" + std::to_string(source) + "_library.txt", text);
        return load_library(&session->item_db, vec, path.c_str(), source, global, substs,
                            subst_count, nullptr, nullptr);
    }
    measure_item entry(int source, int id)
    {
        measure_item item;
        EXPECT_EQ(1, library_db__get_entry(&session->item_db, source, id, &item));
        return item;
    }
    int rows(const char* sql)
    {
        // The start value -1 cannot be mistaken for a count of 0 if the query sets nothing.
        double value = -1;
        item_db__query_value(&session->item_db, sql, &value);
        return (int)value;
    }
};

std::string old_file(const char* version, const std::string& entries, int count)
{
    // The count is written as given and not derived from the entries, so a caller must keep the
    // two in step.
    return std::string("library_ver=") + version + "\nrecipe_count=" + std::to_string(count) + "\n" +
           entries + "combo_count=0\nsymbol_count=0\nend_library\n";
}

// The id fills both recipe_id and the code, so 4 gives item number "O-4". The colour goes in as
// raw text, which lets a test try malformed values.
std::string old_entry_text(int id, const char* color)
{
    char text[1024];
    snprintf(text, sizeof text, old_entry, id, id, color);
    return text;
}

TEST_F(LibraryFile, Version11RoundTripIsByteForByte)
{
    ASSERT_EQ(1, load_own(v11_file));
    // The file's own value 12 is kept although the highest entry id is 7, so the counter may be
    // ahead of the entries.
    EXPECT_EQ(12, vec->library->next_entry_id);
    measure_item walls = entry(0, 3);
    EXPECT_STREQ("?Height?", walls.mult_var_2);
    EXPECT_EQ(0.125, walls.labor_unit);
    EXPECT_EQ(1, walls.has_color);
    ASSERT_EQ(1, vec->library->symbol_count);
    ASSERT_EQ(1, vec->library->generic_count);
    EXPECT_EQ(2, rows("SELECT count ( * ) FROM aliases WHERE alias_source_id = 0"));

    ASSERT_EQ(1, save_library(session, vec));
    // Equality holds only if the writer keeps the special forms: a missing colour stays an empty
    // "color=" and does not become 0,0,0, and numbers such as 0.125 and 2.5 come out without
    // padding.
    EXPECT_EQ(v11_file, kd_test_read_file(vec->library_path));

    // Read back once more: the same library again.
    unload_library(session, vec);
    ASSERT_EQ(1, load_own(kd_test_read_file(vec->library_path)));
    ASSERT_EQ(1, save_library(session, vec));
    EXPECT_EQ(v11_file, kd_test_read_file(vec->library_path));
}

TEST_F(LibraryFile, RoundTripUnderADecimalCommaLocale)
{
    // The name is copied into a string because the pointer setlocale returns may be overwritten by
    // the next setlocale call.
    std::string previous = setlocale(LC_ALL, nullptr);
    // Systems spell the name differently, so both forms are tried. If neither exists the locale is
    // unchanged and the test is skipped.
    if (!setlocale(LC_ALL, "de_DE.UTF-8") && !setlocale(LC_ALL, "de_DE.utf8"))
        GTEST_SKIP() << "no decimal-comma locale installed";
    ASSERT_EQ(1, load_own(v11_file));
    // A reader that followed the locale would stop at the point in "2.5" and give 2.
    EXPECT_EQ(2.5, entry(0, 3).mult_2);
    ASSERT_EQ(1, save_library(session, vec));
    // The locale belongs to the whole process, so it is put back or later tests would run with a
    // decimal comma.
    setlocale(LC_ALL, previous.c_str());
    EXPECT_EQ(v11_file, kd_test_read_file(vec->library_path));
}

TEST_F(LibraryFile, OldKeysAndVersions)
{
    std::string entries = old_entry_text(4, "1,2,3") + old_entry_text(9, "");
    // The old keys are accepted whatever the version line says, even under 11.
    for (const char* version : {"2", "7", "11"}) {
        SCOPED_TRACE(version);
        // On the first pass nothing is loaded yet; unloading must accept that.
        unload_library(session, vec);
        ASSERT_EQ(1, load_own(old_file(version, entries, 2)));
        measure_item item = entry(0, 4);
        // "div=4" becomes the first divisor. The second has no line in the old format and must
        // default to 1, since 0 would mean dividing by zero, while the missing addend defaults to
        // 0.
        EXPECT_EQ(4, item.divisor_1);
        EXPECT_EQ(1, item.divisor_2);
        EXPECT_EQ(0, item.addend);
        EXPECT_EQ(2, item.labor_unit);
        EXPECT_STREQ("Old", item.tag_1);
        EXPECT_STREQ("", item.tag_2);
        EXPECT_STREQ("O-4", item.item_num);
        // The highest id in the file is 9, so the counter becomes 10.
        EXPECT_EQ(10, vec->library->next_entry_id); // no next_entry_id line
    }
}

TEST_F(LibraryFile, EmptyNewerAndVersionOne)
{
    // A new account's own library reads "empty": it starts empty, ready
    // for its first entry.
    EXPECT_EQ(1, load_own("\nempty\n"));
    ASSERT_NE(nullptr, vec->library);
    EXPECT_EQ(1, vec->library->next_entry_id);

    // The first line "library_ver=11\n" is 15 characters long, so the rest of the file stays valid
    // and only the version number is the reason for refusing it.
    std::string newer = "library_ver=12\n" + std::string(v11_file).substr(15);
    EXPECT_EQ(0, load_own(newer));
    ASSERT_EQ(1u, library_double_upgrade_notices().size());
    EXPECT_EQ("The Kenda-Library has been updated by a newer version\nof Kendavor. Please update Kendavor.",
              library_double_upgrade_notices()[0]);
    EXPECT_EQ(0, rows("SELECT count ( * ) FROM entries"));
    // The newer file must stay byte for byte, or the newer program would lose its library.
    EXPECT_EQ(newer, kd_test_read_file(vec->library_path));

    // Version 1: converted to version 2, which takes the own file's place.
    std::string converted = old_file("2", old_entry_text(1, ""), 1);
    // The double writes this text to the "_upgraded" file, and the loader then has to move it over
    // the own file and read it.
    library_double_set_conversion(converted);
    ASSERT_EQ(1, load_own("library_ver=1\nwhatever version 1 held\n"));
    EXPECT_EQ(1u, library_double_conversions().size());
    EXPECT_EQ(converted, kd_test_read_file(vec->library_path));
    // The call is the check: entry() itself fails the test when the row is missing.
    entry(0, 1);

    unload_library(session, vec);
    // An empty text makes the converter report failure. The load must fail too and keep the
    // version 1 file, which is still the only copy of the data.
    library_double_set_conversion("");
    EXPECT_EQ(0, load_own("library_ver=1\n"));
    EXPECT_EQ("library_ver=1\n", kd_test_read_file(vec->library_path));
}

TEST_F(LibraryFile, EntryValueRules)
{
    // Whole numbers outside 0 to 255 are clamped, so 300,-5,7 becomes 255,0,7. One part that is no
    // number, as in "1,2,x", drops the colour altogether instead of keeping the readable parts.
    struct {
        const char* color;
        int has_color, r, g, b;
    } colors[] = {
        {"300,-5,7", 1, 255, 0, 7},
        {"1,2,x", 0, 0, 0, 0},
        {"", 0, 0, 0, 0},
        {"0x10, 2,3", 1, 16, 2, 3}, // integers as C reads them
    };
    for (const auto& c : colors) {
        SCOPED_TRACE(c.color);
        unload_library(session, vec);
        ASSERT_EQ(1, load_own(old_file("11", old_entry_text(1, c.color), 1)));
        measure_item item = entry(0, 1);
        EXPECT_EQ(c.has_color, item.has_color);
        if (c.has_color) {
            EXPECT_EQ(c.r, item.r);
            EXPECT_EQ(c.g, item.g);
            EXPECT_EQ(c.b, item.b);
        }
    }
}

TEST_F(LibraryFile, DamagedFilesFailAndStayOnDisk)
{
    std::string good = v11_file;
    std::string long_var = good;
    // "mult_var_2=?Height?" is 19 characters long. The new name has 28, one more than the 27 to
    // which the library cuts names when it stores them.
    long_var.replace(long_var.find("mult_var_2=?Height?"), 19, "mult_var_2=" + std::string(28, 'v'));
    // The list is built from left to right, and good.replace changes `good` itself, so the
    // shortened text above it is still taken from the intact file and the later cases start again
    // from v11_file. The combo case finds no "combo" in the file and therefore inserts its line in
    // front of symbol_count.
    std::string cases[] = {
        long_var,
        good.substr(0, good.size() - 12),                                   // no end_library
        "library_ver=x\n",
        "library=11\n",
        good.replace(good.find("prec=2"), 6, "prec=4"),
        std::string(v11_file).replace(std::string(v11_file).find("combo") == std::string::npos
                                          ? std::string(v11_file).find("symbol_count")
                                          : 0,
                                      0, "combo_count=1\n"),
        std::string(v11_file).replace(std::string(v11_file).find("mult_1=1"), 8, "mult_1=abc"),
        std::string(v11_file).replace(std::string(v11_file).find("entry_count=2"), 13, "entry_count=3"),
        std::string(v11_file).replace(std::string(v11_file).find("line_width=3"), 12, "line_width=-1"),
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text.substr(0, 60));
        unload_library(session, vec);
        // Unloading is followed by a full clear, so rows from one damaged file cannot influence
        // the next case.
        library_db__clear(&session->item_db, 1);
        EXPECT_EQ(0, load_own(text));
        // A load that fails must not rewrite or remove the file, whose text may still be
        // recoverable.
        EXPECT_EQ(text, kd_test_read_file(vec->library_path));
    }
}

TEST_F(LibraryFile, SharedLibrariesAliasesAndReplacements)
{
    std::string text = old_file("11", old_entry_text(1, "") + old_entry_text(2, ""), 2);
    // Three kinds of target: source 0, meaning the file's owner, the owner's number 7 written out,
    // and a third library 9. The second tag ends in spaces to check trimming.
    text.replace(text.find("end_library"), 11,
                 "alias_count=3\n"
                 "alias:\nsource_id=0\nentry_id=1\ntag1=Own\ntag2=\ntag3=\nend_alias\n"
                 "alias:\nsource_id=7\nentry_id=2\nlayer_num=1\ntag1=Same  \ntag2=\ntag3=\nend_alias\n"
                 "alias:\nsource_id=9\nentry_id=5\ntag1=Third\ntag2=\ntag3=\nend_alias\n"
                 "end_library");
    // find stops at the first match, so only entry 1 gets the new description. "walls" appears in
    // it twice for the replacement check below.
    text.replace(text.find("desc=Old entry"), 14, "desc=Paint walls, walls");
    ASSERT_EQ(1, load_shared(text, 7, 0));
    // Loaded as 7, the alias with source 0 is rewritten to 7 and joins the one that already said
    // 7, which makes two.
    EXPECT_EQ(2, rows("SELECT count ( * ) FROM aliases WHERE alias_source_id = 7 AND entry_source_id = 7"));
    // In a library loaded with global 0 an alias to a third library is dropped. The same text
    // loaded with global 1 below keeps it.
    EXPECT_EQ(0, rows("SELECT count ( * ) FROM aliases WHERE entry_source_id = 9"));
    EXPECT_EQ(1, rows("SELECT count ( * ) FROM aliases WHERE tag_1 = 'Same'"));
    EXPECT_EQ(0, vec->library->next_entry_id); // shared loads leave the own counter alone
    EXPECT_STREQ("Paint walls, walls", entry(7, 1).description);

    // A replacement changes only the first match: "Paint walls, walls" becomes "Paint partitions,
    // walls" and then "Coat partitions, walls".
    lib_subst substs[2] = {};
    util_strncpy(substs[0].search, "walls", sizeof substs[0].search);
    util_strncpy(substs[0].replace, "partitions", sizeof substs[0].replace);
    util_strncpy(substs[1].search, "Paint", sizeof substs[1].search);
    util_strncpy(substs[1].replace, "Coat", sizeof substs[1].replace);
    ASSERT_EQ(1, load_shared(text, 8, 1, substs, 2));
    measure_item item = entry(8, 1);
    EXPECT_STREQ("Coat partitions, walls", item.description);
    EXPECT_EQ(1, item.global);
    EXPECT_EQ(1, rows("SELECT count ( * ) FROM aliases WHERE alias_source_id = 8 AND entry_source_id = 9"));
}

// A shared library as its owner's program wrote it, next_entry_id line
// and all, loads under the owner's id and leaves the own counter alone.
TEST_F(LibraryFile, SharedLibraryWrittenByTheWriterLoads)
{
    ASSERT_EQ(1, load_shared(v11_file, 9, 0));
    EXPECT_STREQ("?Height?", entry(9, 3).mult_var_2);
    EXPECT_EQ(0, vec->library->next_entry_id);
    // Both aliases say source 0 in the file, which means the owner there, so they must end up as 9
    // here and not point at the reader's own entries.
    EXPECT_EQ(2, rows("SELECT count ( * ) FROM aliases WHERE alias_source_id = 9 AND entry_source_id = 9"));
    // Symbols and generic descriptions are marked as coming from the shared library, which tells
    // them apart from own ones.
    EXPECT_EQ(9, vec->library->symbols[0].source);
    EXPECT_EQ(1, vec->library->generics[0].from_library);
}

// Texts the reader would refuse (a long or broken generic description, a
// long variable name, line breaks) are brought within its limits where they
// enter the library, and by the writer for whatever reached the store
// otherwise: the saved file always loads again through the real readers.
TEST_F(LibraryFile, TextsBeyondTheReadersLimitsNeverMakeAnUnloadableFile)
{
    ASSERT_EQ(1, load_own(v11_file));
    const std::string long_text(999, 'd');
    // 999 characters, a line break and more text. Only the first 250 characters are kept, so the
    // break and the second line fall away.
    ASSERT_EQ(1, library__set_generic_desc(vec, "G-1", (long_text + "\nsecond line").c_str()));
    measure_item edited = entry(0, 3);
    // The name has 40 characters and is cut to 27 when the edit is stored.
    util_strncpy(edited.mult_var_1, "?A_variable_name_of_forty_characters_xx?", sizeof edited.mult_var_1);
    util_strncpy(edited.description, "Paint walls\nand ceilings", sizeof edited.description);
    // Entry 3 also has the alias "Exterior", but without a window nobody is asked and the edit
    // goes into the entry itself under the same id.
    ASSERT_EQ(1, library__edit_entry(session, vec, 0, 3, 0, &edited, nullptr));
    measure_item stored = entry(0, 3);
    EXPECT_EQ(27u, strlen(stored.mult_var_1));
    EXPECT_STREQ("Paint walls and ceilings", stored.description);
    int own = 0;
    char generic[VS_DESC_SIZE];
    ASSERT_EQ(1, library__get_generic_desc(vec, "G-1", generic, sizeof generic, &own));
    EXPECT_EQ(std::string(250, 'd'), generic);
    // Past the entry points: straight into the store.
    util_strncpy(vec->library->generics[0].desc, (long_text + "\r\n").c_str(),
                 sizeof vec->library->generics[0].desc);
    // The format holds one value on a line, so written as it is this name would leave a stray line
    // "Two" after symbol_name=Box. The writer has to turn the break into a space.
    util_strncpy(vec->library->symbols[0].name, "Box\nTwo", sizeof vec->library->symbols[0].name);

    ASSERT_EQ(1, save_library(session, vec));
    std::string saved = kd_test_read_file(vec->library_path);
    unload_library(session, vec);
    ASSERT_EQ(1, load_own(saved));
    // Both descriptions, W-1 and G-1, must survive: a text that is too long is shortened, not
    // dropped.
    EXPECT_EQ(2, vec->library->generic_count);
    EXPECT_EQ(250u, strlen(vec->library->generics[0].desc));
    EXPECT_STREQ("Box Two", vec->library->symbols[0].name);
    EXPECT_EQ(27u, strlen(entry(0, 3).mult_var_1));
}

TEST_F(LibraryFile, NextEntryIdAndUnwritableFile)
{
    std::string text = v11_file;
    // The file holds ids 3 and 7. With a counter of 2 the second new entry would already collide
    // with id 3, so the loader raises it to 7 + 1 = 8.
    text.replace(text.find("next_entry_id=12"), 16, "next_entry_id=2");
    ASSERT_EQ(1, load_own(text));
    EXPECT_EQ(8, vec->library->next_entry_id); // one above the highest id read

    // A library path in a missing folder: nothing written, failure.
    free(vec->library_path);
    // The new path is allocated with strdup again because TearDown frees whatever library_path
    // holds.
    vec->library_path = strdup((folder + "/missing/user_5_library.txt").c_str());
    EXPECT_EQ(0, save_library(session, vec));
}

} // namespace
