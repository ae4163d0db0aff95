// The whole-project copy tests' server, session and local projects.
#include "tests/projects/copy/copy_fixture.h"
#include "tests/projects/copy/server_account.h"

#include "core/util_clock.h"
#include "core/util_string.h"
#include "imaging/color_regions.h"
#include "imaging/jpeg_codec.h"
#include "imaging/kdi_format.h"
#include "imaging/pdf_writer.h"
#include "tests/support/bridge_recorder.h"
#include "tests/support/test_env.h"
#include "ui/session/upload_pass.h"
#include "volume/curl_http.h"
#include "volume/kds_project.h"
#include "volume/zad_store.h"
#include "volume/volume_list_free.h"

#include <cstdlib>
#include <cstring>

namespace {

// Fills the image with a repeating pattern that depends on both shades: with shade 1 and volume
// shade 2 the first byte is 31 + 26 = 57. Shades that are 251 apart give the same pattern, so
// sheet_bytes varies the size as well.
void write_jpeg(const std::string& path, int width, int height, int shade, int volume_shade)
{
    std::vector<unsigned char> pixels((size_t)width * height * 3);
    for (size_t i = 0; i < pixels.size(); i++)
        pixels[i] = (unsigned char)((i * 7 + (size_t)shade * 31 + (size_t)volume_shade * 13) % 251);
    c_jpeg_write_file(path.c_str(), width, height, 150, pixels.data(), 24);
}

// Writes two pages with one grey byte per pixel. Keep the number in step with the page_count of 2
// that make_local records for a specification volume.
void write_pdf(const std::string& path)
{
    pdf_writer* writer = pdf_writer_open(path.c_str(), 2, "test", false);
    std::vector<unsigned char> grey(120 * 80, 210);
    for (int page = 1; page <= 2; page++)
        pdf_writer_add_page(writer, grey.data(), 120, 80, 8, false, 100, 0,
                            ("Spec page " + std::to_string(page)).c_str());
    pdf_writer_close(writer);
}

} // namespace

std::string measurement_text(int link_to)
{
    std::string text = kd_test_read_file(std::string(KD_TEST_DATA_DIR) + "/measure/golden_v17.txt");
    // The marker is 16 characters long, the length replaced below, so a link_to of 12 leaves
    // "ref_volume_id=12". Just its first occurrence changes, and a link_to of 0 or less keeps the
    // text as read.
    size_t at = text.find("ref_volume_id=-3");
    if (at != std::string::npos && link_to > 0)
        text.replace(at, 16, "ref_volume_id=" + std::to_string(link_to));
    return text;
}

void ProjectCopy::SetUp()
{
    root = f.root + "/";
    session_info* s = f.session.get();
    for (const char* sub : {"queue/", "work/", "file_server/"})
        kd_test_run("mkdir -p '" + root + sub + "'");
    // The server has to run before copy_sign_in, which is given it. If it does not start, the
    // ASSERT ends the set-up and gtest skips the test body but still calls TearDown.
    server = kdserver_start(kdserver_options());
    ASSERT_NE(nullptr, server);
    copy_sign_in(s, server, root);
    util_strncpy(s->queue_path, (root + "queue/").c_str(), sizeof s->queue_path);
    util_strncpy(s->tmp_zip_path, (root + "work/").c_str(), sizeof s->tmp_zip_path);
    util_strncpy(s->file_server_path, (root + "file_server/").c_str(), sizeof s->file_server_path);
    util_strncpy(s->pdf2image_path, (std::string(KD_BUILD_DIR) + "/bin/pdf2image").c_str(),
                 sizeof s->pdf2image_path);
    s->input_allowed = 1;
    vec.current_phase = -1;
    // Comes last, so that whatever the set-up caused to be recorded is not counted in the test.
    bridge_recorder_reset();
}

void ProjectCopy::TearDown()
{
    session_info* s = f.session.get();
    // Undoes a clock that a test may have set, so the next test does not start with it.
    util_clock_set(nullptr);
    free(vec.phase_stores); // the measuring state's array; the copies closed its stores
    if (s->curl)
        curl_easy_cleanup(s->curl);
    free(s->log_path);
    free(s->user_name);
    free(s->password);
    kdserver_stop(server);
}

// The size follows from n: 1 gives 25 x 16, 41 gives 25 x 17, so sheets with different numbers
// never share a size. The same arguments give the same image again, which lets a test work out the
// bytes that make_local stored for a sheet.
std::string ProjectCopy::sheet_bytes(int volume_id, int n)
{
    std::string path = kd_test_make_dir("sheet") + "/sheet.jpg";
    write_jpeg(path, 24 + n % 40, 16 + n / 40, n, volume_id % 251);
    return kd_test_read_file(path);
}

std::string ProjectCopy::kdi_sheet_bytes()
{
    std::string path = kd_test_make_dir("kdi") + "/sheet.kdi";
    std::vector<unsigned char> pixels(300 * 200 * 3, 255);
    // Blackens the top 50 of the 200 rows, at three bytes per pixel, and leaves the rest white.
    for (int i = 0; i < 300 * 50 * 3; i++)
        pixels[i] = 0;
    color_region_set regions = {};
    EXPECT_TRUE(kdi_write_v2(path.c_str(), 300, 200, 200, pixels.data(), 24, &regions));
    return kd_test_read_file(path);
}

// Fills a record in memory without asking the server; the fields not set here stay zero. Kind 1
// goes with server projects, while make_local uses 3.
project_record ProjectCopy::server_record(int project_id, const char* name, const char* note)
{
    project_record record = {};
    record.kind = 1;
    record.project_id = project_id;
    util_strncpy(record.name, name, sizeof record.name);
    util_strncpy(record.note, note, sizeof record.note);
    return record;
}

project_record ProjectCopy::make_server_project(const char* name)
{
    // The name and note in the record repeat those sent, so it agrees with the new project. An id
    // that is not positive is reported, but the record is returned all the same.
    project_record record = server_record(
        kds_new_project(s(), "05/01/2027", "", "", name, "note", 0, nullptr, nullptr, nullptr), name,
        "note");
    EXPECT_GT(record.project_id, 0);
    return record;
}

// Builds a whole project folder on disk: PDFs or sheet images, two measurement files for each
// volume, and project.xml last. The volume array serves that last step and is freed after it, so
// the caller gets just the record with the folder's path.
project_record ProjectCopy::make_local(const std::string& name,
                                       const std::vector<local_volume_plan>& plan)
{
    std::string folder = std::string(s()->local_projects_path) + "proj_" + name;
    kd_test_run("mkdir -p '" + folder + "'");
    project_record record = fixture_project(name.c_str());
    record.kind = 3;
    record.project_id = -1;
    util_strncpy(record.path, folder.c_str(), sizeof record.path);
    util_strncpy(record.note, "copied", sizeof record.note);
    util_strncpy(record.bid_date, "05/01/2027", sizeof record.bid_date);
    auto* volumes = (volume_record*)calloc(plan.size(), sizeof(volume_record));
    for (size_t i = 0; i < plan.size(); i++) {
        volume_record& v = volumes[i];
        v.volume_id = plan[i].volume_id;
        v.spec = plan[i].spec ? 1 : 0;
        snprintf(v.name, sizeof v.name, "%s %zu", plan[i].spec ? "Specs" : "Plans", i + 1);
        // The number in the name is the place in the plan, counted from 1, not the volume id: a
        // specification followed by plans gives "1_spec.pdf" and "2_plans".
        snprintf(v.file_base, 41, plan[i].spec ? "%zu_spec.pdf" : "%zu_plans", i + 1);
        if (plan[i].spec) {
            v.page_count = 2;
            write_pdf(folder + "/" + v.file_base);
        } else {
            v.sheet_count = plan[i].sheets;
            // One element more than needed means calloc is not asked for zero elements when a
            // volume has no sheets.
            v.sheets = (sheet_record*)calloc((size_t)(plan[i].sheets + 1), sizeof(sheet_record));
            for (int k = 0; k < plan[i].sheets; k++) {
                sheet_record& sheet = v.sheets[k];
                // Sheet ids start again at 11 in each volume, so an id identifies a sheet only
                // together with its volume.
                sheet.sheet_id = 11 + k;
                snprintf(sheet.description, sizeof sheet.description, "A-%d", 101 + k);
                bool kdi = plan[i].kdi && k == 0;
                snprintf(sheet.file_name, 41, "%.30s_%04d.%s", v.file_base, k + 1, kdi ? "kdi" : "jpg");
                kd_test_write_file(folder + "/" + sheet.file_name,
                                   kdi ? kdi_sheet_bytes() : sheet_bytes(v.volume_id, k + 1));
            }
        }
        // Both phases get the same text. The base keeps its extension, so a specification's first
        // file is "1_spec.pdf_00_measurements.txt".
        for (int phase = 0; phase < 2; phase++)
            kd_test_write_file(folder + "/" + v.file_base + "_0" + std::to_string(phase) +
                                   "_measurements.txt",
                               measurement_text(plan[i].link_to));
    }
    int count = (int)plan.size();
    EXPECT_EQ(1, volume_zad__write_project_xml(folder.c_str(), &record, count, volumes));
    volume_aux__free_volume_list(&count, &volumes);
    return record;
}

// Runs the upload queue until it reports empty and counts the passes that moved something. Other
// outcomes are simply tried again, and the limit of 10000 passes ends a queue that never empties.
int ProjectCopy::deliver_queue()
{
    int delivered = 0;
    for (int pass = 0; pass < 10000; pass++) {
        int done = upload__process_queue(s(), "2.5.1", s()->queue_path, s()->cache_path);
        if (done == UPLOAD_PASS_EMPTY)
            break;
        if (done == UPLOAD_PASS_MOVED)
            delivered++;
    }
    return delivered;
}

std::vector<kdserver_request> ProjectCopy::requests(const char* name)
{
    std::vector<kdserver_request> found;
    // Matches the name against either parameter and keeps the order the server reports, which
    // last_project_id relies on when it takes the last one.
    for (const kdserver_request& r : kdserver_requests(server))
        if (r.param("read") == name || r.param("write") == name)
            found.push_back(r);
    return found;
}

int ProjectCopy::last_project_id()
{
    std::vector<kdserver_request> checkouts = requests("checkout_project");
    if (checkouts.empty())
        return 0;
    const std::string& body = checkouts.back().body;
    size_t at = body.find("<project_id>");
    // The 12 skips the tag itself, and atoi stops at the first character that is not a digit. No
    // checkout, or one without the tag, gives 0.
    return at == std::string::npos ? 0 : atoi(body.c_str() + at + 12);
}

// True when input is allowed again, as SetUp left it, no keepalive pause is outstanding and no
// project is open in the session.
bool ProjectCopy::at_rest()
{
    return s()->input_allowed == 1 && s()->pause_keepalives == 0 && s()->project_kind == 0 &&
           s()->project.project_id == 0;
}
