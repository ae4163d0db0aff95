// Damaged and hostile image files on the real main frame: a header that
// declares a huge raster over a few bytes, or a whole image cut short, is
// imported into a volume, opened through the open dispatcher and loaded as
// a sheet. Each road refuses it with its message, nothing is stored, and
// the process's peak memory stays near what it held before.
#include "tests/imaging/damaged_image_files.h"
#include "tests/support/test_env.h"
#include "tests/support/window_fixture.h"

#include "app/bridge_session.h"
#include "app/document_calls.h"
#include "app/kendavor_frame.h"
#include "core/records/view.h"
#include "imaging/view_change.h"
#include "imaging/view_load.h"
#include "ui/documents/import_file.h"
#include "volume/projects_aux.h"
#include "tests/windows/window_helpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// What a road cost beyond what the process held before it, in kB.
long damaged_peak_growth(const std::function<void()>& road)
{
    const long before = damaged_status_kb("VmRSS");
    damaged_reset_peak();
    road();
    return damaged_status_kb("VmHWM") - before;
}

// "\n" and the reason, or "" without one.
std::string damaged_reason_line(const damaged_image& image)
{
    return image.reason.empty() ? "" : "\n" + image.reason;
}

} // namespace

TEST(DamagedImages, RefusedWithTheirReasonOnImportOpenAndSheetLoad)
{
    KendavorFrame* frame = window_test_frame();
    window_test_close_project(frame);
    ASSERT_TRUE(window_test_open_project(frame));
    session_info* s = &frame->session_info;
    s->plan_format = 0;
    const std::string folder = kd_test_make_dir("damaged_images") + "/";
    // Refusals later than the image checks: the cut PNG's import decodes it
    // whole (the check's full decode fails); the program finds it whole by
    // its header and fails to load it. The cut CALS passes the checks by
    // its header and fails to convert.
    struct later {
        const char* import;      // the import's box, before the path
        bool opens;              // the open dispatcher opens it as a document
        const char* sheet_load;  // loading it as a sheet, before the path
    };
    const later refused_by_check = {"File not valid Image:\n", false, "File not valid Image:\n"};
    const later cut_png = {"File not valid Image:\n", true, "Error loading image file:\n"};
    const later cut_cals = {"Unable to fix image:\n", true, "Unable to fix image file:\n"};
    const long small_kb = 64 * 1024;
    auto road_of = [&](const damaged_image& image) -> const later& {
        const std::string name = image.name;
        return name == "cut.png" ? cut_png : name == "cut.cal" ? cut_cals : refused_by_check;
    };
    const std::vector<damaged_image> images = damaged_images(folder);
    for (const damaged_image& image : images)
        ASSERT_TRUE(kd_test_write_file(folder + image.name, image.bytes));

    // Imported into the open project's volume.
    for (const damaged_image& image : images) {
        SCOPED_TRACE(image.name);
        const std::string path = folder + image.name;
        const later& road = road_of(image);
        const std::string dest = kd_test_make_dir("damaged_images_out") + "/";
        import_file_call call;
        call.source_folder = folder.c_str();
        call.source_name = image.name;
        call.dest_folder = dest.c_str();
        call.base_name = "zad";
        call.parent = frame;
        bool imported = true;
        std::vector<std::string> boxes;
        const long import_kb = damaged_peak_growth([&] {
            window_test_answers answers;
            imported = import_file(s, &call);
            boxes = answers.texts;
        });
        free(call.pages);
        EXPECT_FALSE(imported);
        EXPECT_EQ(std::vector<std::string>{road.import + path +
                                           (road.opens ? "" : damaged_reason_line(image))},
                  boxes);
        EXPECT_EQ("", kd_test_run("ls -A '" + dest + "'"));  // nothing stored
        EXPECT_LT(import_kb, small_kb);
        std::printf("%s: the import took %ld kB above the resident set\n", image.name, import_kb);
    }
    // Checked in before a file is opened, as the document center has it:
    // a file opened over the project would leave its volume list held.
    project_checkin(s, &frame->frame_info, &frame->view, &frame->vector, 0, nullptr);

    // Opened in the program, as from its command line, and loaded as the
    // sheet of a view.
    for (const damaged_image& image : images) {
        SCOPED_TRACE(image.name);
        const std::string path = folder + image.name;
        const later& road = road_of(image);
        std::vector<std::string> boxes;
        int opened = -1, password = 0, login = 0;
        const long open_kb = damaged_peak_growth([&] {
            window_test_answers answers;
            opened = file_load_random_file(s, &frame->frame_info, &frame->view, &frame->vector,
                                           path.c_str(), &password, &login,
                                           frame->program_path.utf8_str(), frame);
            boxes = answers.texts;
        });
        EXPECT_EQ(road.opens ? 1 : 0, opened);
        EXPECT_EQ(road.opens ? std::vector<std::string>{}
                             : std::vector<std::string>{"File not valid Image: " + path +
                                                        damaged_reason_line(image)},
                  boxes);
        EXPECT_LT(open_kb, small_kb);
        projects_aux__unload(s, &frame->frame_info, &frame->view, &frame->vector);

        sheet_images sheet;
        std::memset(&sheet, 0, sizeof sheet);
        const long load_kb = damaged_peak_growth([&] {
            window_test_answers answers;
            image__load(s, &sheet, false, VIEW_NO_ZOOM, path.c_str(), 0, 0, 0, frame);
            boxes = answers.texts;
        });
        EXPECT_EQ(nullptr, sheet.color_image);
        EXPECT_EQ(nullptr, sheet.mono_image);
        EXPECT_EQ(std::vector<std::string>{road.sheet_load + path +
                                           (road.opens ? "" : damaged_reason_line(image))},
                  boxes);
        EXPECT_LT(load_kb, small_kb);
        image__free(&sheet);
        std::printf("%s: the open took %ld kB, the sheet load %ld kB above the resident set\n",
                    image.name, open_kb, load_kb);
    }
}
