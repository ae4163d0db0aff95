// Converting old formats, beside the programs that only move the same
// bytes: an old measurement file of 100,000 measurements and a version 1
// library of 100,000 recipes converted (each beside `cp` of the file), and
// 1,000 old project folders listed (beside `ls -R` of the folder).
#include "bench/bench_pairs.h"

#include "core/records/project_record.h"
#include "core/records/session_info.h"
#include "core/records/volume_records.h"
#include "core/util_file.h"
#include "core/util_string.h"
#include "projects/legacy_library.h"
#include "projects/legacy_meas_file.h"
#include "projects/legacy_project.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/init.h>

namespace {

// The report labels below spell these figures out as text, so a change here needs the same change
// there.
const int MEASUREMENTS = 100000, RECIPES = 100000, FOLDERS = 1000;

std::string make_folder()
{
    // An empty TMPDIR counts as unset. mkdtemp replaces the six X's in place, so the template must
    // be a writable string.
    const char* tmp = std::getenv("TMPDIR");
    std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/kd_bench_legacy_XXXXXX";
    if (!mkdtemp(&folder[0]))
        std::abort();
    return folder + "/";
}

// The count written is compared with the full length, so a short write stops the run instead of
// leaving a cut-off input to be timed. The length is passed as an int, which limits a text to just
// under 2 GB.
void write(const std::string& path, const std::string& text)
{
    if (util_write_file(path.c_str(), (int)text.size(), text.data()) != (int)text.size())
        std::abort();
}

// An old measurement file: one scaled sheet, one group, MEASUREMENTS
// four-point areas and one item.
std::string old_measurements()
{
    // Measure_Count comes from the same constant as the loop, so the header agrees with the
    // sections that follow. Sheet_ID 1 is the id the setup gives its sheet record.
    std::string text = "[Scales/Sheet_ID_1]\nFactor=0.5\nUnits=Feet\nDPI=200\n"
                       "[Groups]\nGroup_Count=1\n[Groups/0]\nSheet_ID=1\nGroup_Num=1\n"
                       "Location=Level 1\nUnits=Feet\nLine_Color=1,2,3\nLength_Width=2\n"
                       "[Measurements]\nVersion=1\nMeasure_Count=" +
                       std::to_string(MEASUREMENTS) + "\n";
    for (int n = 0; n < MEASUREMENTS; n++) {
        // The x of the first two points cycles: measurement 0 gets 10, 999 gets 1009 and 1000 gets
        // 10 again. The last two points stay at 900.
        std::string x = std::to_string(10 + n % 1000);
        text += "[Measurements/" + std::to_string(n) +
                "]\nSheet_ID=1\nGroup_Num=1\nTool=Area\nLine_Thickness=1\nSymbol_Size=10\n"
                "Line_Color=1,2,3\nPoint_Count=4\n[Measurements/" + std::to_string(n) +
                "/Points]\n0=" + x + ",10\n1=" + x + ",90\n2=900,90\n3=900,10\n";
    }
    return text + "[Items]\nItem_Count=1\n[Items/0]\nGroup_Num=1\nRaw_What=Area\nRaw_Quantity=1\n"
                  "Raw_Units=Sq. Ft.\nMultiplier=1\nDivisor=1\nPrecision=2\nCode=A-1\n"
                  "Description=Slab\nUnits=SF\nQuantity=1\n";
}

std::string old_library()
{
    std::string text = "library_ver=1\nrecipe_count=" + std::to_string(RECIPES) + "\n";
    // Only the code differs between recipes, running from W-0 to W-99999.
    for (int n = 0; n < RECIPES; n++)
        text += "recipe:\nlayer_num=0\nraw_units=feet\nraw_desc=Length\nmult=1.5\ndiv=1\nprec=2\n"
                "round=0\ntag=Walls\ncode=W-" + std::to_string(n) +
                "\ndesc=Wall\nunits=LF\ncolors:\n1,2,3\nend_colors\nend_recipe\n";
    return text;
}

// Members are initialised in the order declared, so root must stay first: the other paths are
// built from it. The .old files are written once and then serve as sources, while each conversion
// and each cp writes over meas or library.
struct legacy_setup {
    std::string root = make_folder();
    std::string meas_old = root + "plans_measurements.old";
    std::string meas = root + "plans_00_measurements.txt";
    std::string library_old = root + "library.old";
    std::string library = root + "user_1_library.txt";
    std::string local = root + "local_projects/";
    std::unique_ptr<session_info> session{new session_info()};
    sheet_record sheet;

    legacy_setup()
    {
        write(meas_old, old_measurements());
        write(library_old, old_library());
        memset(&sheet, 0, sizeof sheet);
        sheet.sheet_id = 1;
        mkdir(local.c_str(), 0700);
        // Folder 7 becomes 7_job/ with the project name Job 7. Its one listed volume, plans, goes
        // with the plans_info.txt written beside it.
        for (int i = 1; i <= FOLDERS; i++) {
            std::string folder = local + std::to_string(i) + "_job/";
            mkdir(folder.c_str(), 0700);
            write(folder + "project_information.txt",
                  "Project=Job " + std::to_string(i) + "\nBid_Date=01/02/2003\nVolume_Count=1\n"
                  "[Volume_List]\n1_File_Name=plans\n");
            write(folder + "plans_info.txt", "Image_Count=0\n");
        }
        util_strncpy(session->local_projects_path, local.c_str(), sizeof session->local_projects_path);
    }
    ~legacy_setup()
    {
        free(session->project_list);
        std::string command = "rm -rf '" + root + "'";
        if (system(command.c_str()) != 0)
            std::fprintf(stderr, "could not remove %s\n", root.c_str());
    }
    void convert_measurements()
    {
        // Each round starts from a new copy of the old file; otherwise a second round would be
        // handed what the first left at this path. The copy's time counts in the result.
        if (util_copy_file(meas.c_str(), meas_old.c_str()) != 1 ||
            !legacy__upgrade_meas_file(meas.c_str(), &sheet, 1))
            std::abort();
    }
    void copy_measurements() { bench_run({"cp", meas_old, meas}); }
    void convert_library()
    {
        if (util_copy_file(library.c_str(), library_old.c_str()) != 1 ||
            !legacy__upgrade_library(library.c_str()))
            std::abort();
    }
    void copy_library() { bench_run({"cp", library_old, library}); }
    void list()
    {
        // Pointer, count and capacity are reset together, so each listing starts from an empty
        // list.
        free(session->project_list);
        session->project_list = nullptr;
        session->project_count = 0;
        int capacity = 0;
        klocal_get_projects(session.get(), &capacity);
        // A listing with the wrong number of projects stops the run, so its time is never reported
        // as that of a full one.
        if (session->project_count != FOLDERS)
            std::abort();
    }
    void ls() { bench_run({"/bin/sh", "-c", "ls -R '" + local + "' >/dev/null"}); }
};

void run_pairs()
{
    wxInitializer toolkit;
    // Declared after the toolkit, so it is destroyed first. Its constructor writes all three
    // inputs even if only one pair is wanted.
    legacy_setup setup;
    if (bench_pair_wanted("old measurement file")) {
        bench_ratio r = bench_time_pair(
            bench_rounds(), [&] { setup.convert_measurements(); }, [&] { setup.copy_measurements(); });
        bench_report("old measurement file (100,000) converted vs cp", r, 200.0);
    }
    if (bench_pair_wanted("version 1 library")) {
        bench_ratio r = bench_time_pair(
            bench_rounds(), [&] { setup.convert_library(); }, [&] { setup.copy_library(); });
        bench_report("version 1 library (100,000) converted vs cp", r, 50.0);
    }
    if (bench_pair_wanted("old project folders")) {
        bench_ratio r = bench_time_pair(bench_rounds(), [&] { setup.list(); }, [&] { setup.ls(); });
        bench_report("old project folders (1,000) listed vs ls -R", r, 20.0);
    }
}

void BM_ListOldProjectFolders(benchmark::State& state)
{
    wxInitializer toolkit;
    legacy_setup setup;
    // The folders are written before this loop, so their making is not timed.
    for (auto _ : state)
        setup.list();
}
BENCHMARK(BM_ListOldProjectFolders)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    return bench_main(argc, argv, run_pairs);
}
