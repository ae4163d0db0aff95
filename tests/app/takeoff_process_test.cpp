// The real program measuring as an estimator does, killed in the middle of
// the next measurement: started in a private HOME signed in to the stand-in
// server, as `scripts/run` starts it (the sample project Sample Office
// copied into the projects folder and named on the command line), it opens
// the sample floor plan A-101 from Select Sheet, and everything after that
// goes through the keyboard and the mouse on its windows (XTEST), along the
// README's first take-off: the scale from the drawn scale bar, the flooring
// group and its priced item, OFFICE 101 clicked at the whole sheet's zoom.
// The main timer writes the measurement file; SIGKILL lands while a second
// area has two of its corners. The next start finds the crash and keeps
// what the killed run left; the killed run's lock keeps the project closed
// for its lifetime (shortened here by a setting), and the program says so,
// at the start and again in the document center; once the lock runs out
// the project opens with the saved measurement and the same quantities,
// and the status bar says they were recovered. The README's pictures of
// the crash are this test's.
#include "tests/app/program_user.h"
#include "tests/support/test_env.h"
#include "tools/server/kdserver.h"

#include "core/records/geom_types.h"
#include "core/records/vector_saved.h"
#include "measure/model/item_calc_group.h"
#include "measure/model/meas_file.h"
#include "measure/model/vector_saved_access.h"

#include <gtest/gtest.h>

#include <wx/image.h>

#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

const char* const SAMPLE_PROJECT = KD_SOURCE_DIR "/samples/proj_sample_office";

// Today as the program writes a day into its settings ("%x").
std::string today()
{
    char text[64];
    time_t now = time(nullptr);
    strftime(text, sizeof text, "%x", localtime(&now));
    return text;
}

// A screenshot of window `id` as the user sees it, kept under
// build/screenshots/ for a person to look at.
wxImage shot(const std::string& id, const std::string& name)
{
    const std::string path = KD_BUILD_DIR "/screenshots/" + name + ".png";
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    kd_test_run("import -window " + id + " '" + path + "' 2>/dev/null");
    wxImage image;
    if (!wxImage::CanRead(path) || !image.LoadFile(path, wxBITMAP_TYPE_PNG))
        return wxImage();
    return image;
}

// Where the shown sheet lies in a screenshot of the main window: the box of
// the rows and columns that are mostly white paper.
wxRect sheet_box(const wxImage& window)
{
    const int w = window.GetWidth(), h = window.GetHeight();
    std::vector<int> rows(h), columns(w);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            if (window.GetRed(x, y) == 255 && window.GetGreen(x, y) == 255 &&
                window.GetBlue(x, y) == 255) {
                rows[y]++;
                columns[x]++;
            }
    auto span = [](const std::vector<int>& counts, int least, int* first, int* last) {
        *first = -1;
        for (int i = 0; i < (int)counts.size(); i++)
            if (counts[i] >= least) {
                if (*first < 0)
                    *first = i;
                *last = i;
            }
        return *first >= 0;
    };
    int x0, x1, y0, y1;
    if (!span(rows, w / 3, &y0, &y1) || !span(columns, h / 3, &x0, &x1))
        return wxRect();
    return wxRect(wxPoint(x0, y0), wxPoint(x1, y1));
}

// The sample's drawing in pixels of its 200 dpi scan (4800 x 3600): the
// plan's origin 3" from the left and 4.5" from the bottom, 50 pixels to the
// foot. OFFICE 101 is 24' x 22'; the scale bar under the plan is 16' long.
const geom_point k_office[4] = {{600, 1600}, {1800, 1600}, {1800, 2700}, {600, 2700}};
const geom_point k_bar[2] = {{600, 3320}, {1400, 3320}};

// The lifetime of a project's lock in this test, in seconds (three minutes
// by default): long enough for a loaded machine to start the program again
// and reach the document center inside it.
const int k_lock_seconds = 45;
const int k_sheet_w = 4800, k_sheet_h = 3600;

// Where the sheet lies in the main window: the box of its white paper.
struct sheet_on_screen {
    wxRect box;
    bool found() const { return box.width > 100 && box.height > 100; }
    wxPoint at(geom_point p) const
    {
        return {box.x + (int)std::lround((p.x + 0.5) * box.width / k_sheet_w),
                box.y + (int)std::lround((p.y + 0.5) * box.height / k_sheet_h)};
    }
    // Clicks sheet point `p` in window `id` (twice quickly: a double click).
    void click(const std::string& id, geom_point p, bool double_click) const
    {
        const wxPoint w = at(p);
        if (double_click)
            program_user::double_click(id, w.x, w.y);
        else
            program_user::click(id, w.x, w.y);
        usleep(300000);
    }
};

sheet_on_screen find_sheet(const std::string& main_window)
{
    return {sheet_box(shot(main_window, "takeoff_process_sheet"))};
}

// The share of the pixels of the sheet box between `a` and `b` (sheet
// points) that show a measurement's fill: blue well above red and green.
double fill_pixels(const wxImage& window, const sheet_on_screen& sheet, geom_point a, geom_point b)
{
    const wxPoint p = sheet.at(a), q = sheet.at(b);
    int filled = 0, all = 0;
    for (int y = p.y + 3; y < q.y - 3; y++)
        for (int x = p.x + 3; x < q.x - 3; x++) {
            if (x < 0 || y < 0 || x >= window.GetWidth() || y >= window.GetHeight())
                continue;
            all++;
            const int r = window.GetRed(x, y), g = window.GetGreen(x, y), b = window.GetBlue(x, y);
            if (b > 150 && b - r > 30 && b - g > 30)
                filled++;
        }
    return all ? (double)filled / all : 0;
}

// The volume's measurement file of the project at `folder` (its one file
// with "measurements" in its name), or "".
// How often `text` holds `part`.
size_t occurrences(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        count++;
    return count;
}

std::string measurement_path(const std::string& folder)
{
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.find("measurements") != std::string::npos && name.find(".txt") + 4 == name.size())
            return entry.path().string();
    }
    return "";
}

std::string measurement_file(const std::string& folder)
{
    const std::string path = measurement_path(folder);
    return path.empty() ? "" : kd_test_read_file(path);
}

// What a measurement file holds, read by the program's own reader: the
// area measurements, the first group's area, the first item's quantity.
struct quantities {
    int areas = 0;
    double area = 0;
    double item = 0;
};

quantities quantities_of(const std::string& text)
{
    quantities q;
    vector_saved* store = vector_saved__new(1);
    store->path = strdup("/nonexistent/read-only.txt");   // the reader wants one; never written
    if (load_measure_file(store, nullptr, text.data(), (int)text.size(), nullptr) == 1 &&
        store->group_count > 0) {
        item_calc_store_recalculate(store);
        group_totals totals;
        if (item_calc_group_totals(store, 0, &totals) == 1) {
            q.areas = totals.area_shapes;
            q.area = totals.area;
        }
        if (store->item_count > 0)
            q.item = atof(store->items[0].quantity);
    }
    vector_saved__free(store);
    return q;
}

// The shown window of the program titled exactly `title` (empty: without a
// title, as the Item Creator, Create Item and the Measure Tool are) whose
// width lies between `narrowest` and `widest`, waited for up to `seconds`;
// its id or "".
std::string window_of_width(const program_user& user, const std::string& title, int narrowest,
                            int widest, int seconds = 30)
{
    std::string found;
    program_user::wait_for([&] {
        const std::string ids =
            kd_test_run("xdotool search --all --onlyvisible --pid " + std::to_string(user.pid) +
                        " --name '^" + title + "$' 2>/dev/null");
        size_t at = 0;
        while (at < ids.size()) {
            size_t end = ids.find('\n', at);
            if (end == std::string::npos)
                end = ids.size();
            const std::string id = ids.substr(at, end - at);
            at = end + 1;
            if (id.empty())
                continue;
            const std::string shape = kd_test_run("xdotool getwindowgeometry " + id);
            const size_t g = shape.find("Geometry: ");
            const int width = g == std::string::npos ? 0 : atoi(shape.c_str() + g + 10);
            if (width >= narrowest && width <= widest) {
                found = id;
                return true;
            }
        }
        return false;
    }, seconds);
    return found;
}

std::string untitled_window(const program_user& user, int narrowest, int widest, int seconds = 30)
{
    return window_of_width(user, "", narrowest, widest, seconds);
}

std::string item_creator(const program_user& user) { return untitled_window(user, 1201, 3000); }
std::string create_item(const program_user& user, int seconds = 30)
{
    return untitled_window(user, 800, 1200, seconds);
}
std::string measure_tool(const program_user& user, int seconds = 30)
{
    return untitled_window(user, 481, 799, seconds);
}
std::string known_distance(const program_user& user, int seconds = 30)
{
    return untitled_window(user, 300, 480, seconds);
}

// From the Item Creator (`creator`, or the one the last step opened):
// Draw Measurements, then Polygon Area and Start in the Measure Tool.
void start_drawing(program_user& user, std::string creator = "")
{
    if (creator.empty())
        creator = item_creator(user);
    ASSERT_NE("", creator) << user.log();
    program_user::click(creator, 357, 521);   // Draw Measurements
    std::string tool = measure_tool(user);
    ASSERT_NE("", tool) << user.log();
    program_user::click(tool, 285, 68);       // Polygon Area
    program_user::click(tool, 48, 581);       // Start
    ASSERT_TRUE(user.wait_for([&] { return measure_tool(user, 0).empty(); }));
}

// The key 1 opens the Measure Tool; Stop ends the drawing.
void stop_drawing(program_user& user, const std::string& main_window)
{
    program_user::keys(main_window, "1");
    std::string tool = measure_tool(user);
    ASSERT_NE("", tool) << user.log();
    program_user::click(tool, 316, 581);      // Stop
    ASSERT_TRUE(user.wait_for([&] { return measure_tool(user, 0).empty(); }));
}

// The project named on the command line opens on Select Sheet; its sheet
// A-101 (the first row) is opened with a double click, as a user does; *main
// gets the main window's id once the sheet shows.
void open_sample_sheet(program_user& user, std::string* main)
{
    std::string sheets = user.wait_for_window("Select Sheet.*", 60);
    ASSERT_NE("", sheets) << user.titles() << user.log();
    usleep(500000);
    // On a loaded machine the two clicks can reach the list as two single
    // clicks: the row is selected and nothing opens. A person double-clicks
    // again; so does the test, only when the program took no double click.
    const auto activations = [&] { return occurrences(user.log(), "OnVolumes_SheetActivated"); };
    const size_t before = activations();
    for (int attempt = 0; attempt < 3 && activations() == before; attempt++) {
        program_user::double_click(sheets, 614, 171);
        user.wait_for([&] { return activations() > before; }, 10);
    }
    ASSERT_TRUE(user.wait_for([&] { return user.window("Select Sheet.*").empty(); }));
    ASSERT_TRUE(user.wait_for([&] { return user.log_has("volume_sheet__set, line 1276"); }))
        << user.log();
    *main = user.wait_for_window(".*Kendavor Estimator.*");
    ASSERT_NE("", *main);
}

// Double-clicks the first row of the document center (window `center`)
// until the program takes it as a double click (see open_sample_sheet).
void double_click_first_project(program_user& user, const std::string& center)
{
    const auto activations = [&] { return occurrences(user.log(), "OnProject_Activated"); };
    const size_t before = activations();
    for (int attempt = 0; attempt < 3 && activations() == before; attempt++) {
        program_user::double_click(center, 600, 119);
        user.wait_for([&] { return activations() > before; }, 10);
    }
    EXPECT_GT(activations(), before) << user.log();
}

// The program's message box (caption "Kendavor", as the main window's
// own until a sheet shows, but narrower), waited for up to `seconds`.
std::string message_box(const program_user& user, int seconds = 30)
{
    return window_of_width(user, "Kendavor", 100, 900, seconds);
}

// Waits for the program's message box, keeps its picture as `picture` and
// presses its OK with Enter.
void picture_and_ok(program_user& user, const std::string& picture)
{
    std::string box = message_box(user, 60);
    ASSERT_NE("", box) << user.titles() << user.log();
    usleep(500000);
    shot(box, picture);
    program_user::keys(box, "Return");
    ASSERT_TRUE(user.wait_for([&] { return message_box(user, 0).empty(); })) << user.titles();
}

} // namespace

TEST(TakeoffProcess, AKillDuringTheNextMeasurementLosesNothingSaved)
{
    if (!kd_test_have_program("xdotool") || !kd_test_have_program("import"))
        GTEST_SKIP() << "xdotool or import is not installed";
    if (kd_test_on_own_display())
        return;
    kdserver* server = kdserver_start(kdserver_options());
    ASSERT_NE(nullptr, server);
    std::unique_ptr<kdserver, void (*)(kdserver*)> stopped_at_end(server, kdserver_stop);
    const int account = kdserver_add_account(server, "estimator", "take-off");
    ASSERT_GT(account, 0);

    // Signed in yesterday's way: the remembered login and user of today.
    program_user user;
    user.write_config("[Server]\nOrigin=" + kdserver_origin(server) +
                      "\n[UserPreferences]\nRemember_Login_and_User=1\n"
                      "Remember_Login_and_User_Date=" + today() +
                      "\nKendavor_Server_Username=estimator\nKendavor_Server_Password=take-off\n"
                      "Kendavor_Server_Last_User_ID=" + std::to_string(account) +
                      "\n[DebugSettings]\nProjectLockSeconds=" + std::to_string(k_lock_seconds) +
                      "\n");
    // The sample project where `scripts/run` puts it.
    const std::string folder = user.home + "/.local/share/Kendavor/local_projects/proj_sample_office";
    std::filesystem::create_directories(folder + "/..");
    std::filesystem::copy(SAMPLE_PROJECT, folder);
    // A new account's item library, empty, as the server keeps it.
    const std::string library = kd_test_make_dir("library");
    kd_test_write_file(library + "/library.txt",
                       "library_ver=11\nnext_entry_id=1\nentry_count=0\nsymbol_count=0\n"
                       "generic_desc_count=0\nalias_count=0\nend_library\n");
    kd_test_run("gzip -n '" + library + "/library.txt'");
    ASSERT_EQ(1, kdserver_put_file(server, "library/" + std::to_string(account),
                                   kd_test_read_file(library + "/library.txt.gz")));

    // 1. The project named on the command line, its sheet from Select Sheet;
    // the first sheet of the day offers the video on measuring: No.
    ASSERT_TRUE(user.start({folder}));
    std::string main_window;
    open_sample_sheet(user, &main_window);
    if (HasFatalFailure())
        return;
    std::string offer = user.wait_for_window("Kendavor Message", 10);
    ASSERT_NE("", offer) << user.titles();
    shot(offer, "takeoff_process_video_offer");
    program_user::click(offer, 364, 152);
    ASSERT_TRUE(user.wait_for([&] { return user.window("Kendavor Message").empty(); }));
    const sheet_on_screen sheet = find_sheet(main_window);
    ASSERT_TRUE(sheet.found());

    // 2. The scale: the ruler (key 4) finds none and opens the Measure Scale
    // window; Known Distance, the scale bar's two ends, 16 feet and Continue.
    // The keyboard goes to the canvas with a click on the paper's margin.
    sheet.click(main_window, {4700, 60}, false);
    program_user::keys(main_window, "4");
    std::string scale = user.wait_for_window("Measure Scale");
    ASSERT_NE("", scale) << user.titles();
    usleep(500000);
    program_user::click(scale, 176, 197);   // Known Distance
    ASSERT_TRUE(user.wait_for([&] { return user.window("Measure Scale").empty(); }));
    sheet.click(main_window, k_bar[0], false);
    sheet.click(main_window, k_bar[1], false);
    std::string known = known_distance(user);
    ASSERT_NE("", known) << user.log();
    program_user::keys(known, "ctrl+a");
    program_user::type(known, "16");
    // Tab from the length goes to Continue; the space bar presses it.
    program_user::keys(known, "Tab space");
    // The scale set, the Item Creator opens by itself.

    // 3. A group with a priced item: New Measurement Group, its work type,
    // Create Item beside Area; then Draw Measurements with Polygon Area.
    std::string creator = item_creator(user);
    ASSERT_NE("", creator) << user.titles();
    program_user::click(creator, 152, 414);   // New Measurement Group
    program_user::click(creator, 897, 88);    // Work Type
    program_user::type(creator, "Flooring");
    program_user::click(creator, 1150, 343);  // Create Item (Area)
    std::string item = create_item(user);
    ASSERT_NE("", item) << user.log();
    program_user::click(item, 93, 98);        // Item #
    program_user::type(item, "09-6800");
    program_user::click(item, 461, 98);       // Description
    program_user::type(item, "Carpet tile");
    program_user::click(item, 432, 224);      // the second multiplier
    program_user::keys(item, "ctrl+a");
    program_user::type(item, "1.1");
    shot(item, "takeoff_process_create_item");
    program_user::click(item, 70, 839);       // Create Item
    ASSERT_TRUE(user.wait_for([&] { return create_item(user, 0).empty(); }));
    start_drawing(user);
    if (HasFatalFailure())
        return;

    // 4. OFFICE 101 clicked corner by corner on the whole sheet, the last
    // corner double-clicked to close the area (the double click's own point
    // is taken back); the key 1 and Stop end the drawing.
    for (int i = 0; i < 4; i++)
        sheet.click(main_window, k_office[i], false);
    sheet.click(main_window, k_office[3], true);
    stop_drawing(user, main_window);
    if (HasFatalFailure())
        return;
    shot(main_window, "takeoff_process_measured");

    // 5. The main timer writes the measurement file within its minute.
    std::string saved;
    ASSERT_TRUE(user.wait_for([&] {
        saved = measurement_file(folder);
        return quantities_of(saved).areas == 1;
    }, 90)) << saved;
    const std::string saved_path = measurement_path(folder);
    const quantities before = quantities_of(saved);
    // 24' x 22' at the whole sheet's zoom: a canvas pixel is some 3.5
    // sheet pixels, a fifteenth of a foot, and the scale is as near as the
    // bar's two clicks.
    EXPECT_NEAR(528, before.area, 528 * 0.03);
    EXPECT_NEAR(before.area * 1.1, before.item, 0.01);

    // 6. A second area started (two corners of OFFICE 102), and the program
    // killed before it is finished, just after the lock's last refresh.
    program_user::keys(main_window, "4");
    creator = item_creator(user);
    ASSERT_NE("", creator) << user.log();
    start_drawing(user, creator);
    if (HasFatalFailure())
        return;
    sheet.click(main_window, {600, 700}, false);
    sheet.click(main_window, {1800, 700}, false);
    kill(user.pid, SIGKILL);
    int status = 0;
    waitpid(user.pid, &status, 0);
    user.pid = -1;
    ASSERT_TRUE(WIFSIGNALED(status));
    kd_test_run("touch '" + folder + "/project.lock'");
    EXPECT_EQ(saved, kd_test_read_file(saved_path));

    // 7. Started again at once: the killed run's lock is live. The program
    // says so, then shows the document center, where a double click says
    // when the lock runs out; the list frees the project when it does, and
    // a double click then opens it.
    const std::string killed_log = user.log();
    ASSERT_TRUE(user.start({folder}, true));
    picture_and_ok(user, "takeoff/12-locked");
    if (HasFatalFailure())
        return;
    std::string center = user.wait_for_window("Kendavor Document Center - Select Project", 60);
    ASSERT_NE("", center) << user.titles();
    usleep(500000);
    double_click_first_project(user, center);
    picture_and_ok(user, "takeoff/13-lock-runs-out");
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(user.wait_for([&] { return user.log_has("a lock ran out, refreshing the list"); },
                              k_lock_seconds + 30))
        << user.log();
    usleep(500000);
    double_click_first_project(user, center);
    open_sample_sheet(user, &main_window);
    if (HasFatalFailure())
        return;

    // The next start found the crash: it kept the killed run's log beside
    // the new one and reported the crash to the server; the sheet shows the
    // saved area, the status bar says it was recovered, and the file holds
    // it unchanged.
    EXPECT_EQ(killed_log, kd_test_read_file(user.log_path() + ".crash"));
    // The measurement file of the phase being measured is kept as it was.
    EXPECT_EQ(saved, kd_test_read_file(saved_path + ".pre_crash"));
    bool reported = false;
    for (const kdserver_request& r : kdserver_requests(server))
        reported = reported || r.param("crash") == "1";
    EXPECT_TRUE(reported);
    // The program says so a moment after the sheet is set.
    EXPECT_TRUE(user.wait_for(
        [&] { return user.log_has("volume_sheet__set: the measurements of an unclosed session"); }, 10));
    // The sheet is painted in its own time after it is set, later on a
    // loaded machine: the test looks again until the area shows, as a
    // person would.
    double recovered = 0;
    user.wait_for([&] {
        const wxImage reopened = shot(main_window, "takeoff/14-recovered");
        recovered = fill_pixels(reopened, find_sheet(main_window), k_office[0], k_office[2]);
        return recovered > 0.5;
    }, 20);
    EXPECT_GT(recovered, 0.5);
    EXPECT_EQ(saved, kd_test_read_file(saved_path));
    const quantities after = quantities_of(kd_test_read_file(saved_path));
    EXPECT_EQ(before.areas, after.areas);
    EXPECT_EQ(before.area, after.area);
    EXPECT_EQ(before.item, after.item);
    EXPECT_EQ(0, user.stop());
}
