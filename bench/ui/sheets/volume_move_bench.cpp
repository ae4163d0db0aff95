// Moving a block of 50 volumes in a local folder project of 500 volumes
// with automatic numbering on, as an Arrange Volumes move does it (the
// order saved, the volume table read back, the names renumbered), beside
// one write of the project's project.xml.
#include "bench/projects/bench_store.h"

#include "core/records/vector.h"
#include "core/records/view.h"
#include "projects/local_volumes.h"
#include "ui/sheets/volume_number.h"
#include "volume/volume_aux.h"

#include <wx/init.h>

namespace {

const int VOLUMES = 500;
const int BLOCK = 50;

struct numbered_project {
    std::string root = bench_store_folder("volmove");
    std::unique_ptr<session_info> session = bench_session(root);
    std::string folder = std::string(session->local_projects_path) + "Job/";
    frame_info frame = {};
    view shown = {};
    vector measuring = {};

    numbered_project()
    {
        std::vector<volume_record> volumes(VOLUMES);
        for (int i = 0; i < VOLUMES; i++) {
            volume_record& v = volumes[i];
            v = {};
            v.volume_id = i + 1;
            v.valid = 1;
            snprintf(v.name, sizeof v.name, "%02d Volume %d", i + 1, i + 1);
            snprintf(v.file_base, sizeof v.file_base, "%d_volume", i + 1);
        }
        bench_open_folder_project(session.get(), folder, VOLUMES, volumes.data());
        session->auto_number_volumes = 1;
        load();
    }
    ~numbered_project()
    {
        volume_aux__free_volume_list(&frame.tmp_volume_ct, &frame.tmp_volumes);
        volume_aux__free_local_volumes(session.get());
        bench_store_remove(root);
    }
    void load()
    {
        if (!volume_aux__load_volume_list(session.get(), &frame, &shown, &measuring, nullptr))
            std::abort();
    }
    // Rows 100..149 up by 50 places, or back down: 100 names change.
    void move(bool up)
    {
        const int first = up ? 100 : 50;
        if (!volume_aux__move_local_volumes(session.get(), up ? 1 : 0, BLOCK, first,
                                            first + BLOCK - 1))
            std::abort();
        load();
        volume_number_update_all(session.get(), &frame, nullptr);
        load();
    }
    void write_once()
    {
        if (volume_zad__write_project_xml(folder.c_str(), &session->project,
                                          session->local_volume_count,
                                          session->local_volumes) != 1)
            std::abort();
    }
};

void run_pairs()
{
    wxInitializer toolkit;
    bench_print_load("before");
    numbered_project p;
    bool up = true;
    bench_ratio r = bench_time_pair(
        bench_rounds(),
        [&] {
            p.move(up);
            up = !up;
        },
        [&] { p.write_once(); });
    // Saving the order and the new names takes two writes of the
    // description; reading the table back is a copy.
    bench_report("block move of 50 of 500 local volumes, renumbered, vs one project.xml write", r,
                 4.0);
}

void BM_VolumeBlockMove(benchmark::State& state)
{
    wxInitializer toolkit;
    numbered_project p;
    bool up = true;
    for (auto _ : state) {
        p.move(up);
        up = !up;
    }
}
BENCHMARK(BM_VolumeBlockMove)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench_main(argc, argv, run_pairs);
}
