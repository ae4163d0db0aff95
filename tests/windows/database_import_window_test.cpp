// The database import on the real main frame: reached by the library
// window's Database button, a database file chosen in the file dialog,
// narrowed by its pull-downs, and the chosen records added to the own
// library; damaged and oversized files, the remembered database read again
// when it changed, and an import whose upload fails keeping its entries.
#include "tests/windows/library_windows.h"

#include "tests/support/screen_capture.h"

#include "app/generic_list.h"
#include "core/util_config.h"
#include "ui/library/store/library_edit.h"
#include "tools/server/kdserver.h"

#include <gmock/gmock.h>

#include <sys/stat.h>
#include <utime.h>

#include <wx/choice.h>

using testing::ElementsAre;
using testing::HasSubstr;

using namespace library_windows;

namespace {

const std::string header =
    "tag1 (50)\ttag2 (50)\ttag3 (50)\titem_num (16)\tdescription (250)\tunits (20)\tlabor_unit "
    "(num)\tprod_rate (num)\n";

std::string database_path(const char* name)
{
    return std::string(wxStandardPaths::Get().GetTempDir().utf8_str()) + "/" + name;
}

void write_file(const std::string& path, const std::string& text)
{
    FILE* file = fopen(path.c_str(), "wb");
    ASSERT_NE(nullptr, file);
    fwrite(text.data(), 1, text.size(), file);
    fclose(file);
}

// Four records: doors with and without a tag 2, a wall with a production
// rate, and one with no labour.
std::string small_database()
{
    return header + "Doors\tInterior\t\tD-10\tHollow core door\tEach\t0.25\t0\n" +
           "Doors\t\t\tD-20\tDoor stop\tEach\t0\t4\n" +
           "Walls\tPaint\tFlat\tW-10\tWall paint\tSq. Feet\t0\t0\n" +
           "Walls\tPaint\tGloss\tW-20\tTrim paint\tLF\t1.5\t0\n";
}

const char* const LAST_PATH_KEY = "/UserPreferences/DB_Import/Last_Database_Path";

std::string cell_of(wxWindow* w, long row, long column)
{
    auto* list = window_test_control<KendavorGenericList>(w, "ID_imp_list");
    if (!list || row >= list->GetItemCount())
        return "<no row>";
    return std::string(list->GetItemText(row, column).utf8_str());
}

std::string header_of(wxWindow* w, int column)
{
    auto* list = window_test_control<KendavorGenericList>(w, "ID_imp_list");
    wxListItem item;
    item.SetMask(wxLIST_MASK_TEXT);
    if (!list || !list->GetColumn(column, item))
        return "<no column>";
    return std::string(item.GetText().utf8_str());
}

std::vector<std::string> items_of(wxWindow* w, const char* name)
{
    std::vector<std::string> items;
    if (auto* choice = window_test_control<wxChoice>(w, name))
        for (unsigned i = 0; i < choice->GetCount(); i++)
            items.push_back(std::string(choice->GetString(i).utf8_str()));
    return items;
}

// Picks `path` in the file dialog of Select Database.
void select_database(wxWindow* w, const std::string& path)
{
    window_test_answer_file_dialog(path);
    window_test_click(w, "ID_imp_select");
}

// Opens the import from the library window and runs `act` in it; `act`
// ends it. Waits for what the close does (an import tells its count).
void in_import(wxWindow* lib, std::function<void(wxWindow*)> act)
{
    bool ran = false;
    window_test_when_shown("DLG_DatabaseImport", [&](wxWindow* w) {
        act(w);
        ran = true;
    });
    window_test_click(lib, "ID_database_import");
    EXPECT_TRUE(window_test_run_until([&] { return ran; }));
    window_test_pump(100);
}

std::vector<std::string> own_entries(KendavorFrame* frame)
{
    item_db_rows rows;
    item_db__query(&frame->session_info.item_db,
                   "SELECT item_num, ifnull(tag_1, ''), ifnull(tag_2, ''), f_units, labor_unit, "
                   "raw_s_units FROM entries WHERE source_id = 0 ORDER BY item_num",
                   &rows);
    std::vector<std::string> lines;
    for (int i = 0; i < rows.count; i++)
        lines.push_back(rows.rows[i]);
    item_db__free_rows(&rows);
    return lines;
}

// Moves the file's modification time `seconds` ahead, as a later save does.
void touch_later(const std::string& path, int seconds)
{
    struct stat st;
    ASSERT_EQ(0, stat(path.c_str(), &st));
    struct utimbuf times = {st.st_atime, st.st_mtime + seconds};
    ASSERT_EQ(0, utime(path.c_str(), &times));
}

} // namespace

TEST(DatabaseImport, AChosenDatabaseIsNarrowedAndItsSelectedRecordsJoinTheLibrary)
{
    KendavorFrame* frame = group_in_feet();
    util_wx_config_write_text(frame->session_info.config, LAST_PATH_KEY, "");
    load_entries(frame, {{"K-1", "Kept", "Mine"}});
    const std::string path = database_path("prices.txt");
    write_file(path, small_database());
    window_test_answers answers;
    ASSERT_TRUE(in_library(frame, [&](wxWindow* lib) {
        frame->session_info.labor_unit_first = 1;
        wxImage before = kd_capture_screen();
        in_import(lib, [&](wxWindow* w) {
            EXPECT_EQ("No database source has been selected yet.", items_label(w, "db_source"));
            EXPECT_EQ("", items_label(w, "db_stats"));
            EXPECT_FALSE(items_enabled(w, "ID_imp_tag_1"));
            EXPECT_FALSE(items_enabled(w, "ID_reload_last"));
            select_database(w, path);
            EXPECT_EQ("Database file: " + path, items_label(w, "db_source"));
            EXPECT_EQ("4 records loaded, 4 shown", items_label(w, "db_stats"));
            EXPECT_THAT(items_of(w, "ID_imp_tag_1"), ElementsAre("<All Tags>", "Doors", "Walls"));
            EXPECT_THAT(items_of(w, "ID_imp_units"),
                        ElementsAre("<All Units>", "Each", "Sq. Feet", "LF"));
            EXPECT_EQ("Labor", header_of(w, 7));
            // Labour as hours, from the labour unit or the production rate.
            EXPECT_EQ("D-10", cell_of(w, 0, 4));
            EXPECT_EQ("0.25", cell_of(w, 0, 7));
            EXPECT_EQ("0.25", cell_of(w, 1, 7));
            EXPECT_EQ("", cell_of(w, 2, 7));
            EXPECT_FALSE(items_enabled(w, "ID_imp_go"));
            EXPECT_FALSE(items_enabled(w, "ID_hide_imported"));

            window_test_choose(w, "ID_imp_tag_1", 1);   // Doors
            EXPECT_EQ("4 records loaded, 2 shown", items_label(w, "db_stats"));
            EXPECT_THAT(items_of(w, "ID_imp_tag_2"),
                        ElementsAre("<All Tags>", "Interior", "<Empty Tags>"));
            window_test_choose(w, "ID_imp_tag_2", 2);   // <Empty Tags>
            EXPECT_EQ("4 records loaded, 1 shown", items_label(w, "db_stats"));
            EXPECT_EQ("D-20", cell_of(w, 0, 4));
            window_test_choose(w, "ID_imp_tag_2", 0);   // <All Tags>
            EXPECT_EQ("4 records loaded, 2 shown", items_label(w, "db_stats"));

            window_test_select_row(w, "ID_imp_list", 0);
            window_test_select_row(w, "ID_imp_list", 1);
            EXPECT_TRUE(items_enabled(w, "ID_imp_go"));
            kd_screenshot_window(w, "DLG_DatabaseImport.png", &before);
            window_test_click(w, "ID_imp_go");
        });
        ASSERT_TRUE(window_test_run_until([&] { return !answers.texts.empty(); }));
        EXPECT_THAT(answers.texts, ElementsAre("Of 2 selected, 2 were added to your library."));
        // The reloaded library lists them.
        EXPECT_EQ(" Showing 3, Total 3", items_label(lib, "filter_count"));
        window_test_click(lib, "ID_close_library");
    }));
    EXPECT_THAT(own_entries(frame), ElementsAre("D-10\tDoors\tInterior\tEach\t0.25\tfeet",
                                                "D-20\tDoors\t\tEach\t0.25\tfeet",
                                                "K-1\tMine\t\tLF\t0.0\tfeet"));
    EXPECT_EQ(0, library__is_changed(&frame->vector));
}

// With the account's production rates the column shows rates; a record's
// labour unit is imported all the same.
TEST(DatabaseImport, ProductionRatesShowAsRatesAndImportAsLabourUnits)
{
    KendavorFrame* frame = group_in_feet();
    util_wx_config_write_text(frame->session_info.config, LAST_PATH_KEY, "");
    load_entries(frame, {});
    const std::string path = database_path("rates.txt");
    write_file(path, header + "Doors\tInterior\t\tD-10\tHollow core door\tEach\t0.25\t0\n");
    window_test_answers answers;
    ASSERT_TRUE(in_library(frame, [&](wxWindow* lib) {
        frame->session_info.labor_unit_first = 0;
        in_import(lib, [&](wxWindow* w) {
            select_database(w, path);
            EXPECT_EQ("Prod.", header_of(w, 7));
            EXPECT_EQ("4", cell_of(w, 0, 7));
            window_test_click(w, "dbi_select");
            EXPECT_TRUE(items_enabled(w, "ID_imp_go"));
            window_test_click(w, "dbi_unselect");
            EXPECT_FALSE(items_enabled(w, "ID_imp_go"));
            window_test_click(w, "dbi_select");
            window_test_click(w, "ID_imp_go");
        });
        ASSERT_TRUE(window_test_run_until([&] { return !answers.texts.empty(); }));
        window_test_click(lib, "ID_close_library");
    }));
    EXPECT_THAT(own_entries(frame), ElementsAre("D-10\tDoors\tInterior\tEach\t0.25\tfeet"));
}

// Damaged files: a wrong header loads nothing; binary bytes load (bytes
// that are not UTF-8 as Windows-1252) and import without harm; more than 100,000 records keep the first 100,000,
// and closing without importing adds none of them.
TEST(DatabaseImport, DamagedAndOversizedFilesLoadWholeRecordsOrNone)
{
    KendavorFrame* frame = group_in_feet();
    util_wx_config_write_text(frame->session_info.config, LAST_PATH_KEY, "");
    load_entries(frame, {{"K-1", "Kept", "Mine"}});
    const std::string wrong = database_path("wrong.txt"), binary = database_path("binary.txt"),
                      large = database_path("large.txt");
    write_file(wrong, "tag1 (50)  tag2 (50)\n" + std::string("Doors\tInterior\t\tD-10\tDoor\tEach\t1\t0\n"));
    static const char binary_record[] = "Do\0rs\t\xff\xfe\t\tB-1\tBad \x01 bytes\tEach\t1\t0\n";
    write_file(binary, header + std::string(binary_record, sizeof binary_record - 1));
    std::string text = header;
    for (int i = 0; i < 100001; i++)
        text += "Bulk\tT" + std::to_string(i % 7) + "\t\tN-" + std::to_string(i) + "\tItem " +
                std::to_string(i) + "\tEach\t0.5\t0\n";
    write_file(large, text);
    window_test_answers answers;
    ASSERT_TRUE(in_library(frame, [&](wxWindow* lib) {
        in_import(lib, [&](wxWindow* w) {
            select_database(w, wrong);
            ASSERT_EQ(1u, answers.texts.size());
            EXPECT_THAT(answers.texts[0], HasSubstr("Zero records found in: " + wrong));
            EXPECT_EQ("No database source has been selected yet.", items_label(w, "db_source"));
            EXPECT_EQ(0, frame->session_info.db_import_count);

            select_database(w, large);
            ASSERT_EQ(2u, answers.texts.size());
            EXPECT_THAT(answers.texts[1], HasSubstr("exceeded the 100K record limit"));
            EXPECT_EQ("100000 records loaded, 100000 shown", items_label(w, "db_stats"));
            window_test_choose(w, "ID_imp_tag_2", 3);   // T2
            EXPECT_EQ("100000 records loaded, 14286 shown", items_label(w, "db_stats"));
            window_test_click(w, "dbi_select");
            EXPECT_TRUE(items_enabled(w, "ID_imp_go"));
            window_test_choose(w, "ID_imp_tag_2", 0);

            select_database(w, binary);
            EXPECT_EQ("1 records loaded, 1 shown", items_label(w, "db_stats"));
            EXPECT_EQ("B-1", cell_of(w, 0, 4));
            EXPECT_EQ("\xC3\xBF\xC3\xBE", cell_of(w, 0, 2)); // not UTF-8: read as Windows-1252
            window_test_click(w, "ID_close_import");
        });
        EXPECT_EQ(2u, answers.texts.size());
        in_import(lib, [&](wxWindow* w) {
            EXPECT_EQ("1 records loaded, 1 shown", items_label(w, "db_stats"));
            window_test_select_row(w, "ID_imp_list", 0);
            window_test_click(w, "ID_imp_go");
        });
        ASSERT_TRUE(window_test_run_until([&] { return answers.texts.size() == 3u; }));
        EXPECT_EQ("Of 1 selected, 1 were added to your library.", answers.texts[2]);
        window_test_click(lib, "ID_close_library");
    }));
    const std::vector<std::string> entries = own_entries(frame);
    ASSERT_EQ(2u, entries.size());
    EXPECT_EQ(0u, entries[0].find("B-1\tDo\t"));
    EXPECT_EQ("K-1\tMine\t\tLF\t0.0\tfeet", entries[1]);
}

// The remembered database is read again at the next opening when the box
// was ticked and the file changed; unticked, the changed file's records
// are dropped.
TEST(DatabaseImport, TheRememberedDatabaseIsReadAgainWhenItChanged)
{
    KendavorFrame* frame = group_in_feet();
    session_info* s = &frame->session_info;
    util_wx_config_write_text(s->config, LAST_PATH_KEY, "");
    load_entries(frame, {});
    const std::string path = database_path("remembered.txt");
    write_file(path, small_database());
    ASSERT_TRUE(in_library(frame, [&](wxWindow* lib) {
        in_import(lib, [&](wxWindow* w) {
            select_database(w, path);
            EXPECT_TRUE(items_enabled(w, "ID_reload_last"));
            window_test_click(w, "ID_reload_last");
            window_test_click(w, "ID_close_import");
        });
        char remembered[300] = "";
        util_wx_config_read_text(s->config, LAST_PATH_KEY, remembered, sizeof remembered, "");
        EXPECT_EQ(path, remembered);

        // Unchanged: the same records, not read again.
        s->db_import_records[0].item_num[0] = 'X';
        in_import(lib, [&](wxWindow* w) {
            EXPECT_EQ("X-10", cell_of(w, 0, 4));
            window_test_click(w, "ID_close_import");
        });

        write_file(path, small_database() + "Roofs\t\t\tR-10\tRoof edge\tLF\t0\t2\n");
        touch_later(path, 10);
        in_import(lib, [&](wxWindow* w) {
            EXPECT_EQ("5 records loaded, 5 shown", items_label(w, "db_stats"));
            EXPECT_EQ("D-10", cell_of(w, 0, 4));
            EXPECT_TRUE(window_test_control<wxCheckBox>(w, "ID_reload_last")->GetValue());
            window_test_click(w, "ID_reload_last");   // untick: forget the path
            window_test_click(w, "ID_close_import");
        });
        touch_later(path, 20);
        in_import(lib, [&](wxWindow* w) {
            EXPECT_EQ("No database source has been selected yet.", items_label(w, "db_source"));
            EXPECT_FALSE(window_test_control<wxCheckBox>(w, "ID_reload_last")->GetValue());
            window_test_click(w, "ID_close_import");
        });
        window_test_click(lib, "ID_close_library");
    }));
}

// An import whose upload fails keeps the new entries in the library (the
// next save sends them) instead of reloading the server's copy over them.
TEST(DatabaseImport, AnImportWhoseUploadFailsKeepsItsEntries)
{
    KendavorFrame* frame = group_in_feet();
    util_wx_config_write_text(frame->session_info.config, LAST_PATH_KEY, "");
    load_entries(frame, {{"K-1", "Kept", "Mine"}});
    const std::string path = database_path("kept.txt");
    write_file(path, small_database());
    kdserver_fault fault;
    fault.kind = kdserver_fault_kind::server_error;
    fault.count = 0;
    kdserver_set_fault(window_test_server(), "user_gz_library", fault);
    window_test_answers answers;
    ASSERT_TRUE(in_library(frame, [&](wxWindow* lib) {
        in_import(lib, [&](wxWindow* w) {
            select_database(w, path);
            window_test_select_row(w, "ID_imp_list", 3);
            window_test_click(w, "ID_imp_go");
        });
        ASSERT_TRUE(window_test_run_until([&] { return !answers.texts.empty(); }));
        window_test_click(lib, "ID_close_library");
    }));
    kdserver_set_fault(window_test_server(), "user_gz_library", kdserver_fault());
    ASSERT_FALSE(answers.texts.empty());
    EXPECT_THAT(answers.texts.back(), HasSubstr("Of 1 selected, 1 were added to your library."));
    EXPECT_THAT(answers.texts.back(), HasSubstr("kept here"));
    EXPECT_EQ(2u, own_entries(frame).size());
    EXPECT_EQ(1, library__is_changed(&frame->vector));
}

// Select All on one file's rows must not carry over to the rows of the
// next file read: the list is virtual and keeps a selected-by-default
// state once most rows are selected, so rows past the old count came up
// selected and an import took records no one chose.
TEST(DatabaseImport, SelectAllIsNotCarriedOntoTheNextFilesRows)
{
    KendavorFrame* frame = group_in_feet();
    util_wx_config_write_text(frame->session_info.config, LAST_PATH_KEY, "");
    load_entries(frame, {});
    const std::string three = database_path("three.txt"), four = database_path("four.txt");
    write_file(three, header + "Doors\t\t\tD-1\tOne\tEach\t0\t0\n" + "Doors\t\t\tD-2\tTwo\tEach\t0\t0\n" +
                          "Doors\t\t\tD-3\tThree\tEach\t0\t0\n");
    write_file(four, small_database());
    ASSERT_TRUE(in_library(frame, [&](wxWindow* lib) {
        in_import(lib, [&](wxWindow* w) {
            auto* list = window_test_control<KendavorGenericList>(w, "ID_imp_list");
            ASSERT_NE(nullptr, list);
            select_database(w, three);
            window_test_click(w, "dbi_select");
            EXPECT_EQ(3, list->GetSelectedItemCount());
            select_database(w, four);
            EXPECT_EQ("4 records loaded, 4 shown", items_label(w, "db_stats"));
            EXPECT_EQ(0, list->GetSelectedItemCount());
            EXPECT_FALSE(items_enabled(w, "ID_imp_go"));
            window_test_click(w, "ID_close_import");
        });
        window_test_click(lib, "ID_close_library");
    }));
}
