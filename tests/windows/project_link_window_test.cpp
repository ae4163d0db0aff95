// Project links on the real main frame: a "kdv:" address and a user's link
// file fetched from the stand-in server over HTTPS on loopback (its request
// log shows the order), the version gate, the link file's fate on unload,
// and the reload once the link is a minute old (an injected clock).
#include "tests/windows/link_stand_in.h"

#include "core/records/volume_records.h"
#include "core/util_string.h"
#include "volume/curl_http.h"
#include "tests/windows/window_helpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <vector>
#include <wx/dialog.h>
#include <wx/stattext.h>

namespace {

// Skipping names that start with a dot drops "." and ".." as well as hidden files. A folder that
// cannot be opened gives an empty list rather than a failure. The order is whatever readdir
// returns, so a caller should compare the size and not the sequence.
std::vector<std::string> files_in(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir))
            if (entry->d_name[0] != '.')
                names.push_back(entry->d_name);
        closedir(dir);
    }
    return names;
}

} // namespace

TEST(ProjectLink, AKdvAddressIsFetchedIntoAPrivateCopyThatTheUnloadRemoves)
{
    link_server l;
    ASSERT_NE(nullptr, l.server);
    l.serve_tower("/xml/kdv.xml");
    l.serve("/xml/zrt.xml", "<project><name>Tower</name><documents><folder Name=\"Plans\">" +
                                link_folder_xml(l.origin, "Civil", {"C-1"}) +
                                "</folder></documents></project>");
    // The ZRT marker comes first in the file; the KDV address is read first.
    l.serve("/links/job.kdv", l.link_text("<!-- ZRTXML " + l.origin + "/xml/zrt.xml -->\n"
                                          "<!-- KDVXML " + l.origin + "/xml/kdv.xml -->"));
    std::string address = l.origin;
    // Swaps the six characters of "https:" for the four of "KdV:" and leaves the rest of the
    // origin as it was. The mixed case checks that the scheme is recognised in either case; the
    // bad-link test uses plain "kdv:".
    address.replace(0, strlen("https:"), "KdV:");
    window_test_answers answers;
    ASSERT_EQ(1, l.open(address + "/links/job.kdv"));
    EXPECT_TRUE(answers.texts.empty());
    EXPECT_EQ((std::vector<std::string>{"/links/job.kdv", "/xml/kdv.xml", "/xml/zrt.xml"}),
              l.gets());
    EXPECT_EQ(5, l.s.project_kind);
    EXPECT_STREQ("Tower", l.s.project.name);
    // The load stamp comes from the injected clock, and the one-minute reload rule counts from it.
    EXPECT_EQ(1000, l.s.kdv_loaded);
    // Just the host is kept here: neither the scheme nor anything after the host is part of
    // publisher_url.
    EXPECT_STREQ("127.0.0.1", l.s.kdv_project.publisher_url);
    // Two of the volumes come from the KDV project, and the third, Civil, from the ZRT project.
    ASSERT_EQ(3, l.s.kdv_volume_count);
    // KDV volumes first; the top folder "Plans - " that every volume has
    // is gone from the names and paths.
    EXPECT_STREQ("Arch", l.s.kdv_volumes[0].name);
    EXPECT_STREQ("Arch", l.s.kdv_volumes[0].path_name);
    EXPECT_STREQ("Struct", l.s.kdv_volumes[1].name);
    EXPECT_STREQ("Civil", l.s.kdv_volumes[2].name);

    // The copy is a private scratch file of the data folder with the
    // address's extension; the unload removes it, and only it.
    std::string copy = l.s.kdv_file_path;
    // A find result of 0 means that the path begins with the scratch folder.
    EXPECT_EQ(0u, copy.find(l.s.tmp_zip_path)) << copy;
    EXPECT_EQ(".kdv", copy.substr(copy.size() - 4));
    struct stat info;
    ASSERT_EQ(0, stat(copy.c_str(), &info));
    // The mask drops the file type bits and leaves the permissions: 0600 is read and write for the
    // owner, nothing for group or others.
    EXPECT_EQ(0600u, info.st_mode & 0777);
    projects_aux__unload(&l.s, &l.frame->frame_info, &l.frame->view, &l.frame->vector);
    EXPECT_FALSE(path_exists(copy));
    EXPECT_EQ(0, l.s.project_kind);
}

TEST(ProjectLink, AUsersLinkFileIsNeverDeleted)
{
    link_server l;
    ASSERT_NE(nullptr, l.server);
    l.serve_tower("/xml/kdv.xml");
    std::string good = l.folder + "/Tower.kdv", only_kdv2 = l.folder + "/Only2.KDV";
    kd_test_write_file(good, l.link_text("<!-- KDVXML " + l.origin + "/xml/kdv.xml -->"));
    kd_test_write_file(only_kdv2, l.link_text("<!-- KDV2XML " + l.origin + "/xml/kdv.xml -->"));

    window_test_answers answers;
    ASSERT_EQ(1, l.open(good));
    EXPECT_EQ(5, l.s.project_kind);
    // The session points at the user's own path here, whereas the fetched link in the test above
    // put a scratch path in the same field. The unload therefore has to tell the two apart before
    // it removes a file.
    EXPECT_EQ(good, l.s.kdv_file_path);
    projects_aux__unload(&l.s, &l.frame->frame_info, &l.frame->view, &l.frame->vector);
    EXPECT_TRUE(path_exists(good));

    // A KDV2 address alone is not enough; the user's file stays.
    EXPECT_EQ(0, l.open(only_kdv2));
    EXPECT_EQ((std::vector<std::string>{"Error loading project documents for:\n" + only_kdv2}),
              answers.texts);
    EXPECT_EQ(0, l.s.project_kind);
    EXPECT_TRUE(path_exists(only_kdv2));
}

TEST(ProjectLink, BadLinksAreRefusedWithTheirMessage)
{
    link_server l;
    ASSERT_NE(nullptr, l.server);
    std::string plain_http = l.folder + "/plain.kdv", huge = l.folder + "/huge.kdv",
                not_xml = l.folder + "/notxml.KDV";
    kd_test_write_file(plain_http, "<!-- KDVXML http://plans.example/x.xml -->");
    // 50 MB of text after a good marker: refused unread.
    {
        // Fifty blocks of 1 << 20 bytes come to 52,428,800, and the marker in front takes the file
        // just past that.
        std::string block(1 << 20, 'x');
        std::string text = "<!-- KDVXML " + l.origin + "/xml/kdv.xml -->";
        for (int i = 0; i < 50; i++)
            text += block;
        kd_test_write_file(huge, text);
    }
    l.serve("/xml/bad.xml", "this is not a project");
    l.serve("/links/notes.txt", "Call the office before the bid.\n");
    // The extension is in capitals, yet the row for this file expects a fetch of the address
    // inside it, so a link file is recognised in either case.
    kd_test_write_file(not_xml, "<!-- ZRTXML " + l.origin + "/xml/bad.xml -->");
    std::string address = l.origin;
    address.replace(0, strlen("https:"), "kdv:");
    // Counted before the first case and compared after the last, so a copy left behind by one of
    // them shows up as a larger count. The copies' names are random, which is why the number is
    // compared.
    size_t scratch_before = files_in(l.s.tmp_zip_path).size();

    // Each row gives what is opened, how the last message must begin and which paths the server
    // must have been asked for. An empty list means that the link was turned down without a
    // request to the server; "/xml/bad.xml" means that the fetch took place and its content was
    // refused.
    struct {
        std::string input, message;
        std::vector<std::string> gets;
    } cases[] = {
        {address + "/links/none.kdv", "Failed to load url: " + l.origin + "/links/none.kdv",
         {"/links/none.kdv"}},
        {plain_http, "Error loading project documents for:\n" + plain_http, {}},
        {huge, "Error loading project documents for:\n" + huge, {}},
        {not_xml, "Error loading project documents for:\n" + not_xml, {"/xml/bad.xml"}},
        // A fetched file that is no document: its copy goes (path: random).
        {address + "/links/notes.txt", "File not valid Image: " + std::string(l.s.tmp_zip_path),
         {"/links/notes.txt"}},
    };
    for (const auto& c : cases) {
        // Without this the log would still hold "/links/none.kdv" from the first row, and the
        // second row, which expects no requests, would fail.
        kdserver_clear_requests(l.server);
        window_test_answers answers;
        EXPECT_EQ(0, l.open(c.input));
        ASSERT_FALSE(answers.texts.empty()) << c.input;
        // rfind with position 0 can match only at the start, so this is a prefix test. The last
        // row needs it, because its message goes on after the folder with the random name of the
        // scratch copy.
        EXPECT_EQ(0u, answers.texts.back().rfind(c.message, 0))
            << c.input << ": " << answers.texts.back();
        EXPECT_EQ(c.gets, l.gets()) << c.input;
        EXPECT_EQ(0, l.s.project_kind) << c.input;
        EXPECT_EQ(0, l.s.kdv_loaded) << c.input;
    }
    // No scratch copy is left behind by a failed fetch.
    EXPECT_EQ(scratch_before, files_in(l.s.tmp_zip_path).size());
    EXPECT_TRUE(path_exists(huge));
}

TEST(ProjectLink, ALinkThatNeedsANewerProgramShowsTheUpgradeNotice)
{
    link_server l;
    ASSERT_NE(nullptr, l.server);
    char own[sizeof l.s.version];
    util_strncpy(own, l.s.version, sizeof own);
    // The installed version is pinned so that the three minimums fall above, on and below it:
    // 02.10.00 asks for the notice, while the equal 02.09.15 and the older 02.09.14 do not.
    util_strncpy(l.s.version, "02.09.15", sizeof l.s.version);
    std::string link = l.folder + "/newer.kdv";
    kd_test_write_file(link, "<!-- KDVXML " + l.origin + "/xml/v.xml -->");
    struct {
        const char* minimum;
        bool notice;
    } cases[] = {{"02.10.00", true}, {"02.09.15", false}, {"02.09.14", false}};
    for (const auto& c : cases) {
        l.serve("/xml/v.xml", std::string("<project><name>Tower</name><kendavorminimumversion>") +
                                  c.minimum + "</kendavorminimumversion></project>");
        std::string shown;
        // The handler is set up before the open so that it is ready whether the notice appears
        // during the open or later from the event loop, which is why a wait follows.
        if (c.notice)
            window_test_when_shown("DLG_Upgrade", [&](wxWindow* w) {
                auto* text = window_test_control<wxStaticText>(w, "update_message");
                // A missing label gives "?", which ends the wait below and then fails on the text,
                // instead of looking like a notice that never came.
                shown = text ? text->GetLabel().utf8_string() : "?";
                // Cleared before the modal loop ends, so the code that resumes after the dialog
                // finds the flag already at 0.
                l.frame->upgrade_required = 0;
                static_cast<wxDialog*>(w)->EndModal(wxID_CANCEL);
            });
        l.open(link);
        if (c.notice) {
            ASSERT_TRUE(window_test_run_until([&] { return !shown.empty(); }));
        }
        // The minimum version warns but does not block: the project is loaded in all three rows,
        // the one with the notice included.
        EXPECT_EQ(5, l.s.project_kind) << c.minimum;
        EXPECT_STREQ("", l.s.kdv_min_version);
        if (c.notice) {
            EXPECT_NE(std::string::npos, shown.find("\nversion 02.10.00 or higher is required.\n"
                                                    "    (Version 02.09.15 is installed.)"))
                << shown;
            EXPECT_EQ(0u, shown.find("For viewing this ")) << shown;
        }
        projects_aux__unload(&l.s, &l.frame->frame_info, &l.frame->view, &l.frame->vector);
        window_test_pump(100);
    }
    util_strncpy(l.s.version, own, sizeof l.s.version);
}

TEST(ProjectLink, TheLinkIsReadAgainAfterAMinuteAndTheViewKeepsItsDocument)
{
    link_server l;
    ASSERT_NE(nullptr, l.server);
    l.serve_tower("/xml/kdv.xml");
    std::string link = l.folder + "/Tower.kdv";
    kd_test_write_file(link, "<!-- KDVXML " + l.origin + "/xml/kdv.xml -->");
    // Set before the open because the load stamp is taken from this clock. With 1000 as the stamp,
    // 1059 is 59 seconds on and still too early, and 1060 is the first second at which the link is
    // due.
    link_test_now() = 1000;
    ASSERT_EQ(1, l.open(link));
    ASSERT_EQ(2, l.s.kdv_volume_count);
    // The main view shows S-201 (volume Struct, sheet 0).
    ::frame_info& f = l.frame->frame_info;
    f.volume_id = l.s.kdv_volumes[1].volume_id;
    l.frame->view.sheet_index = 0;
    l.frame->view.sheet_id = l.s.kdv_volumes[1].sheets[0].sheet_id;
    // Copied into a string of its own, because the reload replaces the volume list that this
    // address is read from.
    std::string shown = l.s.kdv_volumes[1].sheets[0].source_url;

    // The plan room now lists Struct first.
    l.serve_tower("/xml/kdv.xml", true);
    kdserver_clear_requests(l.server);
    window_test_answers answers;
    link_test_now() = 1059;
    file_check_kdv_relead(&l.s, &f, &l.frame->view, &l.frame->vector, l.frame);
    EXPECT_TRUE(l.gets().empty());
    link_test_now() = 1060;
    file_check_kdv_relead(&l.s, &f, &l.frame->view, &l.frame->vector, l.frame);
    EXPECT_EQ((std::vector<std::string>{"/xml/kdv.xml"}), l.gets());
    // The stamp moves to the time of the reload, so the next minute runs from 1060; the 1200 used
    // below is 140 seconds on and due again.
    EXPECT_EQ(1060, l.s.kdv_loaded);
    ASSERT_EQ(2, l.s.kdv_volume_count);
    EXPECT_STREQ("Struct", l.s.kdv_volumes[0].name);
    // Struct has moved from index 1 to index 0, so a view that relied on the volume's place in the
    // list would now find another one. The lookup by the frame's volume id and sheet index must
    // still give the address noted before the reload.
    char now_shown[2048] = "";
    file_find_document(l.s.kdv_volumes, l.s.kdv_volume_count, f.volume_id,
                       l.frame->view.sheet_index, now_shown);
    EXPECT_EQ(shown, now_shown);
    EXPECT_EQ(link, l.s.kdv_file_path);
    EXPECT_TRUE(answers.texts.empty());

    // A reload that fails leaves no link project, and the user's file.
    kdserver_remove_static(l.server, "/xml/kdv.xml");
    link_test_now() = 1200;
    file_check_kdv_relead(&l.s, &f, &l.frame->view, &l.frame->vector, l.frame);
    // Both messages are expected, in this order: first the link that could not be loaded, then the
    // volume list that could not be refreshed.
    ASSERT_EQ(2u, answers.texts.size());
    EXPECT_EQ("Error loading project documents for:\n" + link, answers.texts[0]);
    EXPECT_EQ("Failed to refresh volume list", answers.texts[1]);
    EXPECT_EQ(0, l.s.kdv_loaded);
    EXPECT_TRUE(path_exists(link));
}
