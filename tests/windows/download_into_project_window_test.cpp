// An internet project's sheets downloaded into a local project of the
// user's own: the project opened from its link on an HTTPS stand-in
// server, its checked sheets fetched and imported into new plan volumes
// named after its volumes, the target left open and the internet project
// unloaded; a sheet the server does not have stops the run, and the next
// opening marks what the own project already holds.
#include "tests/support/test_env.h"
#include "tests/support/window_fixture.h"
#include "tests/windows/https_stand_in.h"

#include "app/document_calls.h"
#include "app/kendavor_app.h"
#include "app/bridge_session.h"
#include "app/kendavor_frame.h"
#include "core/records/volume_records.h"
#include "core/util_string.h"
#include "imaging/image_size.h"
#include "imaging/tiff_image.h"
#include "tools/server/kdserver.h"
#include "tools/server/kdserver_static.h"
#include "ui/print/download_request.h"
#include "ui/print/download_run.h"
#include "ui/print/download_target.h"
#include "ui/print/wx/download_tree.h"
#include "ui/print/wx/download_into_project.h"
#include "volume/curl_http.h"
#include "volume/projects_aux.h"

#include <gtest/gtest.h>

#include <wx/treectrl.h>

#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Every sheet of every volume checked; the sheets stored, in order.
class all_checked : public download_checks {
public:
    std::vector<std::string> done;
    bool sheet_checked(int, int) override { return true; }
    int document_state(int, const char*) override { return 2; }
    void volume_reached(int, const char*) override {}
    void sheet_done(int volume, int sheet, bool star) override
    {
        done.push_back(std::to_string(volume) + ":" + std::to_string(sheet) + (star ? "*" : ""));
    }
    void document_done(int, const char*, bool) override {}
};

// The bytes of a small Group 4 sheet, white under a black top row.
std::string sheet_bytes(const std::string& folder)
{
    std::string path = folder + "/sheet.tif";
    const int width = 400, height = 300;
    const size_t row = image_row_bytes(width, 1);
    std::vector<unsigned char> bits(row * height, 0);
    for (int x = 0; x < width; x++)
        bits[(size_t)x / 8] |= (unsigned char)(0x80 >> (x % 8));
    if (!c_tiff_write_g4(path.c_str(), nullptr, width, height, 100, 1, 0, bits.data()))
        return "";
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// An HTTPS stand-in server with its own CA serving a project link, its
// project XML (volumes Arch: and Struct: S-201) and the sheets
// (`missing` left out).
struct published_project {
    KendavorFrame* frame = window_test_frame();
    session_info& s = frame->session_info;
    kdserver* server = nullptr;
    std::string origin;

    explicit published_project(const std::string& missing = "")
    {
        std::string folder = kd_test_make_dir("published");
        server = https_stand_in_start(s, folder, &origin);
        if (!server)
            return;
        std::string tiff = sheet_bytes(folder);
        auto files = [&](const std::string& name, const std::vector<std::string>& sheets) {
            std::string text = "<folder Name=\"" + name + "\">";
            for (const std::string& sheet : sheets) {
                text += "<file Name=\"" + sheet + ".tif\">" + origin + "/plans/" + sheet +
                        ".tif</file>";
                if (sheet != missing)
                    kdserver_put_static(server, "/plans/" + sheet + ".tif", tiff, 1700000000);
            }
            return text + "</folder>";
        };
        kdserver_put_static(server, "/xml/kdv.xml",
                            "<project><name>Tower</name><documents><folder Name=\"Plans\">" +
                                files("Arch", {"A-101", "A-102"}) + files("Struct", {"S-201"}) +
                                "</folder></documents></project>",
                            1700000000);
        kdserver_put_static(server, "/links/job.kdv",
                            "<html><body><!-- KDVXML " + origin + "/xml/kdv.xml --></body></html>\n",
                            1700000000);
    }

    ~published_project()
    {
        projects_aux__unload(&s, &frame->frame_info, &frame->view, &frame->vector);
        kdserver_stop(server);
    }

    bool open()
    {
        std::string address = origin;
        address.replace(0, strlen("https:"), "KdV:");
        int password = 0, login = 0;
        return file_load_random_file(&s, &frame->frame_info, &frame->view, &frame->vector,
                                     (address + "/links/job.kdv").c_str(), &password, &login,
                                     frame->program_path.utf8_str(), frame) == 1 &&
               s.kdv_loaded > 0;
    }
};

// The open local project's volumes as "name: sheet, sheet".
std::string local_volumes(const session_info& s)
{
    std::string text;
    for (int i = 0; i < s.local_volume_count; i++) {
        const volume_record& v = s.local_volumes[i];
        text += std::string(v.name) + ":";
        for (int j = 0; j < v.sheet_count; j++)
            text += std::string(" ") + v.sheets[j].description;
        text += "\n";
    }
    return text;
}

// A local project of the user's own ("Window Test", one volume "Plans"),
// checked in again; its record.
project_record own_project(KendavorFrame* frame)
{
    EXPECT_TRUE(window_test_open_project(frame, 1));
    project_record record = frame->session_info.project;
    project_checkin(&frame->session_info, &frame->frame_info, &frame->view, &frame->vector, 0,
                    nullptr);
    return record;
}

} // namespace

TEST(DownloadIntoProject, TheCheckedSheetsBecomeVolumesOfTheOwnProject)
{
    KendavorFrame* frame = window_test_frame();
    project_record target = own_project(frame);
    ASSERT_EQ(3u, target.kind);
    published_project published;
    ASSERT_NE(nullptr, published.server);
    ASSERT_TRUE(published.open());
    session_info* s = &frame->session_info;
    s->kdv_server_project = target;

    all_checked checks;
    window_test_answers answers;
    EXPECT_EQ(DOWNLOAD_RESULT_COMPLETE, download_into_project(frame, checks));
    EXPECT_TRUE(answers.texts.empty()) << answers.texts.front();
    EXPECT_EQ((std::vector<std::string>{"0:0*", "0:1*", "1:0*"}), checks.done);
    // The internet project is gone; the own project is open with the
    // sheets in volumes of their names.
    EXPECT_EQ(0, s->kdv_loaded);
    EXPECT_EQ(0, s->kdv_volume_count);
    EXPECT_EQ(3, s->project_kind);
    EXPECT_STREQ(target.path, s->project.path);
    EXPECT_EQ("Plans: A-101\nArch: A-101 A-102\nStruct: S-201\n", local_volumes(*s));
    window_test_close_project(frame);
}

TEST(DownloadIntoProject, ASheetTheServerDoesNotHaveStopsTheRun)
{
    KendavorFrame* frame = window_test_frame();
    project_record target = own_project(frame);
    published_project published("A-102");
    ASSERT_NE(nullptr, published.server);
    ASSERT_TRUE(published.open());
    session_info* s = &frame->session_info;
    s->kdv_server_project = target;

    all_checked checks;
    window_test_answers answers;
    std::string failure;
    EXPECT_EQ(DOWNLOAD_RESULT_ERROR, download_into_project(frame, checks, &failure));
    // The fetcher says which file it could not have; the closing message
    // which sheet stopped the run.
    ASSERT_FALSE(answers.texts.empty());
    EXPECT_NE(std::string::npos, answers.texts.back().find("/plans/A-102.tif"));
    EXPECT_EQ("Sheet \"A-102\" of \"Arch\" could not be fetched", failure);
    EXPECT_EQ((std::vector<std::string>{"0:0*"}), checks.done);
    EXPECT_EQ(0, s->kdv_loaded);
    // What was fetched before the stop stays in the own project.
    EXPECT_EQ("Plans: A-101\nArch: A-101\n", local_volumes(*s));

    // Opened again, the published project's tree marks what the own
    // project already holds, and Select All passes over it. The own
    // project is checked in first, as the document center has it before a
    // file or link is opened: opened over it, the link would leave it
    // checked out and its volume list kept for no project, never freed.
    project_checkin(s, &frame->frame_info, &frame->view, &frame->vector, 0, nullptr);
    ASSERT_TRUE(published.open());
    s->kdv_server_project = target;
    ASSERT_TRUE(download_read_target(s, &frame->frame_info, &frame->view, &frame->vector, frame));
    download_request_now().destination = 1;
    m_download_fill_tree(frame);
    wxTreeCtrl* tree = download_tree(frame);
    ASSERT_NE(nullptr, tree);
    wxCommandEvent click;
    frame->OnDownload_SelectAll(click);
    std::string labels;
    for (auto [v, j] : {std::pair{0, 0}, std::pair{0, 1}, std::pair{1, 0}}) {
        wxTreeItemId leaf = tree_find_item(tree, tree->GetRootItem(), v, j, 0);
        ASSERT_TRUE(leaf.IsOk());
        labels += std::string(tree->GetItemText(leaf).utf8_str()) + " [" +
                  std::to_string(tree->GetItemState(leaf)) + "]\n";
    }
    download_request_now().destination = 0;
    EXPECT_EQ("* A-101 [0]\nA-102 [2]\nS-201 [2]\n", labels);
    window_test_close_project(frame);
}
