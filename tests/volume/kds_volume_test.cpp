#include "volume/kds_volume.h"

#include "core/records/volume_records.h"
#include "tests/volume/verb_server.h"

#include <gtest/gtest.h>

namespace {

class Volumes : public VerbServer {
protected:
    new_sheet_entry entry(int sheet_id, const char* name)
    {
        // The zeros matter: file_id 0 and an empty upload_status are how the tests see that a call
        // has not filled an entry.
        new_sheet_entry e = {};
        e.sheet_id = sheet_id;
        util_strncpy(e.description, name, sizeof e.description);
        util_strncpy(e.source_url, "https://plans.test/a?b=1&c=2", sizeof e.source_url);
        util_strncpy(e.mime_type, "image/tiff", sizeof e.mime_type);
        util_strncpy(e.file_sha, "0123456789abcdef0123456789abcdef01234567", sizeof e.file_sha);
        e.file_size = 1234;
        e.page_count = 1;
        return e;
    }
};

} // namespace

TEST_F(Volumes, VolumesAndSheetsRoundTrip)
{
    // The name and the address hold characters with a meaning in XML or in a query; the server's
    // copy must equal them byte for byte.
    int volume = kds_new_volume(session, 4, awkward_text(), "https://x.test/?a=1&b=<2>",
                                verb_parent());
    ASSERT_GT(volume, 0);
    std::vector<kdserver_volume> stored;
    kdserver_get_volumes(server, 4, &stored);
    ASSERT_EQ(1u, stored.size());
    EXPECT_EQ(awkward_text(), stored[0].name);
    EXPECT_EQ("https://x.test/?a=1&b=<2>", stored[0].source_url);

    new_sheet_entry entries[2] = {entry(1, "A-101 <ground> & more"), entry(2, "A-102")};
    entries[1].rotation = 1;
    // With 1 as the third argument the body names the type "plans". The 2 is the number of
    // entries.
    ASSERT_EQ(1, kds_new_sheets(session, volume, 1, 2, entries, verb_parent()));
    EXPECT_EQ("plans", kdserver_element(last_body(), "type"));
    EXPECT_GT(entries[0].file_id, 0);
    // Different ids show that the reply was shared out entry by entry and not copied from its
    // first sheet.
    EXPECT_NE(entries[0].file_id, entries[1].file_id);
    EXPECT_STREQ("waiting", entries[1].upload_status);
    EXPECT_GT(entries[1].mtime, 0);
    kdserver_sheet sheet;
    ASSERT_EQ(1, kdserver_get_sheet(server, volume, 1, &sheet));
    EXPECT_EQ("A-101 <ground> & more", sheet.description);
    EXPECT_EQ("https://plans.test/a?b=1&c=2", sheet.source_url);

    ASSERT_EQ(1, kds_set_sheet_description(session, volume, 2, "Zoë's #2", verb_parent()));
    ASSERT_EQ(1, kdserver_get_sheet(server, volume, 2, &sheet));
    EXPECT_EQ("Zoë's #2", sheet.description);

    int length = 0;
    char* list = kds_volume_sheets(session, volume, &length, verb_parent());
    ASSERT_NE(nullptr, list);
    // The list opens with the number of sheets; 16 is the length of that element. The caller owns
    // the returned text and frees it.
    EXPECT_EQ(0, strncmp(list, "<count>2</count>", 16));
    free(list);

    ASSERT_EQ(1, kds_set_volume_name(session, volume, "Plans", verb_parent()));
    // Read after the renaming, so the list must show the new name and not the awkward one.
    list = kds_volume_list(session, nullptr, nullptr, nullptr, 4, &length, verb_parent());
    ASSERT_NE(nullptr, list);
    EXPECT_NE(std::string::npos, std::string(list).find("<volume_name>Plans</volume_name>"));
    free(list);
    EXPECT_TRUE(boxes().empty());
}

TEST_F(Volumes, NewSheetsRepliesThatDoNotMatch)
{
    int volume = kds_new_volume(session, 4, "V", nullptr, verb_parent());
    ASSERT_GT(volume, 0);
    new_sheet_entry entries[2] = {entry(1, "A"), entry(2, "B")};

    // Two sheets were sent, so a reply that counts three is refused before anything is stored: the
    // ids and states stay as they were, and the caller's own sheet_id is not touched.
    fault("volume_sheets", kdserver_fault_kind::set_tag, "sheet_count", "3");
    EXPECT_EQ(0, kds_new_sheets(session, volume, 1, 2, entries, verb_parent()));
    EXPECT_EQ(0, entries[0].file_id);
    EXPECT_EQ(1, entries[0].sheet_id);
    EXPECT_STREQ("", entries[0].upload_status);
    ASSERT_EQ(1u, boxes().size());
    EXPECT_EQ("Kendavor New Document", boxes()[0].caption);

    // No file_id for the first entry, whose id is still 0: it fails there.
    boxes().clear();
    fault("volume_sheets", kdserver_fault_kind::drop_tag, "file_id");
    EXPECT_EQ(0, kds_new_sheets(session, volume, 0, 2, entries, verb_parent()));
    EXPECT_EQ(0, entries[0].file_id);
    // The second entry is still empty, because the call stops at the first one that fails.
    EXPECT_STREQ("", entries[1].upload_status);
    EXPECT_EQ(1u, boxes().size());

    // An entry that already has a file id keeps it when the reply names none.
    entries[0].file_id = 555;
    fault("volume_sheets", kdserver_fault_kind::drop_tag, "file_id");
    // The fault takes away just the first file_id, so the second entry still gets its own from the
    // reply.
    EXPECT_EQ(1, kds_new_sheets(session, volume, 0, 2, entries, verb_parent()));
    EXPECT_EQ(555, entries[0].file_id);
    EXPECT_NE(0, entries[1].file_id);
}

TEST_F(Volumes, ReplaceRotateMoveSortAndDelete)
{
    // Both volumes belong to project 4, which the sorting and the last check of this test rely on.
    int from = kds_new_volume(session, 4, "From", nullptr, verb_parent());
    int to = kds_new_volume(session, 4, "To", nullptr, verb_parent());
    new_sheet_entry entries[3] = {entry(1, "A"), entry(2, "B"), entry(3, "C")};
    ASSERT_EQ(1, kds_new_sheets(session, from, 1, 3, entries, verb_parent()));

    char status[11] = "";
    int file_id = 0;
    int64_t mtime = 0;
    ASSERT_EQ(1, kds_replace_sheet(session, from, 2, "ffffffffffffffffffffffffffffffffffffffff",
                                   99, "application/pdf", status, sizeof status, &file_id, &mtime,
                                   verb_parent()));
    // Sheet 3 got the latest id so far, so a greater one shows that the replacement is a new file
    // and not the old id sent back.
    EXPECT_GT(file_id, entries[2].file_id);
    EXPECT_STREQ("waiting", status);

    // Turns alternate sheets: of sheets 1, 2 and 3 the first and third get rotation 3 and the
    // second keeps 0.
    ASSERT_EQ(1, kds_rotate_sheets(session, from, 1, 3, 2, verb_parent()));
    EXPECT_EQ("write=rotate_alt_sheets", last_request().query.substr(0, 23));
    std::vector<kdserver_sheet> sheets;
    kdserver_get_sheets(server, from, &sheets);
    ASSERT_EQ(3u, sheets.size());
    EXPECT_EQ(3, sheets[0].rotation);
    EXPECT_EQ(0, sheets[1].rotation);
    EXPECT_EQ(3, sheets[2].rotation);

    const int ids[] = {3, 4 - 1};
    // The 10 is added to the sheet's number, so sheet 3 arrives as 13. The last argument, 0,
    // copies, and the sheet stays in its old volume as well.
    ASSERT_EQ(1, kds_move_sheets(session, 1, ids, from, to, 10, 0, verb_parent()));
    EXPECT_EQ("write=copy_sheets", last_request().query.substr(0, 17));
    kdserver_sheet copied;
    EXPECT_EQ(1, kdserver_get_sheet(server, to, 13, &copied));
    // With 1 as the last argument the sheet is moved: 3 + 20 = 23 appears in the new volume, and
    // sheet 3 is gone from the old one.
    ASSERT_EQ(1, kds_move_sheets(session, 1, ids, from, to, 20, 1, verb_parent()));
    EXPECT_EQ(1, kdserver_get_sheet(server, to, 23, &copied));
    EXPECT_EQ(-1, kdserver_get_sheet(server, from, 3, &copied));

    // Two records are enough, since sheet 3 has just left this volume. Their sort values reverse
    // the present order, so sheet 2 must come first.
    sheet_record records[2] = {};
    records[0].sheet_id = 1;
    records[0].sort = 2;
    records[1].sheet_id = 2;
    records[1].sort = 1;
    ASSERT_EQ(1, kds_sheet_sort(session, from, records, 2, verb_parent()));
    kdserver_get_sheets(server, from, &sheets);
    ASSERT_EQ(2u, sheets.size());
    EXPECT_EQ(2, sheets[0].sheet_id);

    volume_record volumes[2] = {};
    volumes[0].volume_id = from;
    volumes[0].sort = 2;
    volumes[1].volume_id = to;
    volumes[1].sort = 1;
    ASSERT_EQ(1, kds_volume_sort(session, 4, volumes, 2, verb_parent()));
    std::vector<kdserver_volume> stored;
    kdserver_get_volumes(server, 4, &stored);
    EXPECT_EQ(to, stored[0].volume_id);

    // The sheets to delete are given as XML lines, with their number passed separately.
    ASSERT_EQ(1, kds_delete_sheets(session, from, 1, "<sheet_id>1</sheet_id>\n", verb_parent()));
    EXPECT_EQ(-1, kdserver_get_sheet(server, from, 1, &copied));
    // One volume goes to project 8 and the other is deleted, which together leave project 4 empty.
    ASSERT_EQ(1, kds_move_volume(session, to, 8, verb_parent()));
    ASSERT_EQ(1, kds_delete_volume(session, from, verb_parent()));
    kdserver_get_volumes(server, 4, &stored);
    EXPECT_TRUE(stored.empty());
    // The volume is already gone, so deleting it again must report failure.
    EXPECT_EQ(0, kds_delete_volume(session, from, nullptr));
}

TEST_F(Volumes, ALostCheckOutEndsTheProject)
{
    // This error text does more than fail the call: the loss of the check-out is passed on,
    // together with the server's words.
    fault("volume_list", kdserver_fault_kind::error_reply, "", "Project not checked out");
    int length = -1;
    EXPECT_EQ(nullptr, kds_volume_list(session, nullptr, nullptr, nullptr, 4, &length, nullptr));
    ASSERT_EQ(1u, bridge_recorder_checkouts_lost().size());
    EXPECT_EQ("Project not checked out", bridge_recorder_checkouts_lost()[0]);

    // Another error also returns null but is not taken for a lost check-out, so the count stays at
    // 1.
    fault("volume_list", kdserver_fault_kind::error_reply, "", "Project locked");
    EXPECT_EQ(nullptr, kds_volume_list(session, nullptr, nullptr, nullptr, 4, &length, nullptr));
    EXPECT_EQ(1u, bridge_recorder_checkouts_lost().size());
}
