// A 500-sheet project copied each way on loopback against the stand-in
// server: a local folder to a new server project (every sheet registered
// and queued), and the server project to a ".zad" (every sheet downloaded,
// packed and verified), each beside curl moving the same files (and zip
// packing them). Sheets are small, so the figures show the copies' own
// work per file rather than the disk's.
#include "bench/bench_pairs.h"

#include "core/records/project_record.h"
#include "core/records/session_info.h"
#include "core/records/vector.h"
#include "core/records/volume_records.h"
#include "core/util_string.h"
#include "imaging/jpeg_codec.h"
#include "projects/zad_copy_from_server.h"
#include "projects/zad_copy_to_server.h"
#include "tests/projects/copy/server_account.h"
#include "tools/server/kdserver.h"
#include "ui/session/upload_pass.h"
#include "volume/curl_http.h"
#include "volume/volume_list_free.h"
#include "volume/zad_store.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>
#include <wx/init.h>

namespace {

const int SHEETS = 500;

void sh(const std::string& command)
{
    if (bench_run({"/bin/sh", "-c", command}) != 0)
        std::abort();
}

struct copy_setup {
    std::string root;
    kdserver* server = nullptr;
    std::unique_ptr<session_info> session{new session_info()};
    vector vec = {};
    project_record local = {};
    project_record uploaded = {};
    std::vector<std::string> sheet_paths;

    copy_setup()
    {
        char pattern[] = "/tmp/kd_copy_bench_XXXXXX";
        root = std::string(mkdtemp(pattern)) + "/";
        for (const char* sub : {"local_projects", "cache", "server_cache", "queue", "out", "dl"})
            sh("mkdir -p '" + root + sub + "'");
        server = kdserver_start(kdserver_options());
        session_info* s = session.get();
        copy_sign_in(s, server, root);
        util_strncpy(s->local_projects_path, (root + "local_projects/").c_str(), sizeof s->local_projects_path);
        util_strncpy(s->cache_path, (root + "cache/").c_str(), sizeof s->cache_path);
        util_strncpy(s->server_cache_path, (root + "server_cache/").c_str(), sizeof s->server_cache_path);
        util_strncpy(s->queue_path, (root + "queue/").c_str(), sizeof s->queue_path);
        s->input_allowed = 1;
        vec.current_phase = -1;
        local = make_local("job", 0);
        project_record first = make_local("first", 1);
        if (!volume_zad_copy_to_server(s, &vec, &first, nullptr))
            std::abort();
        while (upload__process_queue(s, "2.5.1", s->queue_path, s->cache_path) != UPLOAD_PASS_EMPTY) {
        }
        uploaded.kind = 1;
        uploaded.project_id = 1;
        util_strncpy(uploaded.name, "Uploaded", sizeof uploaded.name);
        util_strncpy(uploaded.note, "n", sizeof uploaded.note);
        write_curl_configs();
    }

    ~copy_setup()
    {
        kdserver_stop(server);
        sh("rm -rf '" + root + "'");
    }

    // A folder project of SHEETS tiny JPEG sheets, its bytes told apart by
    // `variant`.
    project_record make_local(const std::string& name, int variant)
    {
        std::string folder = root + "local_projects/proj_" + name;
        sh("mkdir -p '" + folder + "'");
        project_record record = {};
        record.kind = 3;
        record.project_id = -1;
        util_strncpy(record.name, name.c_str(), sizeof record.name);
        util_strncpy(record.path, folder.c_str(), sizeof record.path);
        auto* volumes = (volume_record*)calloc(1, sizeof(volume_record));
        volumes[0].volume_id = 1;
        util_strncpy(volumes[0].name, "Plans", sizeof volumes[0].name);
        util_strncpy(volumes[0].file_base, "1_plans", sizeof volumes[0].file_base);
        volumes[0].sheet_count = SHEETS;
        volumes[0].sheets = (sheet_record*)calloc(SHEETS, sizeof(sheet_record));
        std::vector<unsigned char> pixels(32 * 32 * 3);
        for (int k = 0; k < SHEETS; k++) {
            // Noise of its own for every sheet of every variant: no two
            // files share their bytes, so the server holds none of them
            // already and every one goes to the upload queue.
            uint32_t state = (uint32_t)(k * 2 + variant + 1) * 2654435761u;
            sheet_record& sheet = volumes[0].sheets[k];
            sheet.sheet_id = k + 1;
            snprintf(sheet.description, sizeof sheet.description, "A-%d", k + 1);
            snprintf(sheet.file_name, 41, "1_plans_%04d.jpg", k + 1);
            for (size_t i = 0; i < pixels.size(); i++) {
                state ^= state << 13;
                state ^= state >> 17;
                state ^= state << 5;
                pixels[i] = (unsigned char)(state >> 24);
            }
            std::string path = folder + "/" + sheet.file_name;
            c_jpeg_write_file(path.c_str(), 32, 32, 150, pixels.data(), 24);
            if (variant == 1)
                sheet_paths.push_back(path);
        }
        // An empty phase, as the reader takes it: every count 0.
        std::ofstream(folder + "/1_plans_00_measurements.txt")
            << "kendavor measurements:\nmeasurement_ver=17\nscale_count=0\nlegend_count=0\n"
               "symbol_count=0\ngeneric_desc_count=0\ngroup_count=0\nmeasure_count=0\n"
               "item_count=0\nnext_item_id=1\nannotation_count=0\n";
        int count = 1;
        volume_zad__write_project_xml(folder.c_str(), &record, count, volumes);
        volume_aux__free_volume_list(&count, &volumes);
        return record;
    }

    // curl configurations that move the same files: up (one POST each)
    // and down (one GET each).
    void write_curl_configs()
    {
        std::ofstream up(root + "up.curl"), down(root + "down.curl");
        std::string origin = kdserver_origin(server);
        for (size_t k = 0; k < sheet_paths.size(); k++) {
            up << "url = \"" << origin << "/kds/kendavor.php?write=echo\"\n"
               << "data-binary = \"@" << sheet_paths[k] << "\"\noutput = \"/dev/null\"\n";
            down << "url = \"" << origin << "/files/" << (k + 1) << "\"\n"
                 << "output = \"" << root << "dl/" << (k + 1) << ".jpg\"\n";
        }
    }

    void copy_up()
    {
        if (!volume_zad_copy_to_server(session.get(), &vec, &local, nullptr))
            std::abort();
        sh("rm -rf '" + root + "queue/'*");
    }

    void curl_up() { sh("curl -s -K '" + root + "up.curl'"); }

    void copy_down()
    {
        sh("rm -rf '" + root + "cache/'* '" + root + "out/'*");
        if (!volume_zad_copy__server_to_zad(session.get(), nullptr, nullptr, &vec, &uploaded, false,
                                            true, (root + "out").c_str(), 1, 1, nullptr))
            std::abort();
    }

    void curl_zip_down()
    {
        sh("rm -rf '" + root + "dl/'* '" + root + "out.zip'");
        sh("curl -s -K '" + root + "down.curl' && cd '" + root + "' && zip -q -r out.zip dl");
    }
};

void run_pairs()
{
    wxInitializer toolkit;
    copy_setup setup;
    if (bench_pair_wanted("copy 500 sheets to the server")) {
        bench_ratio up = bench_time_pair(bench_rounds(), [&] { setup.copy_up(); }, [&] { setup.curl_up(); });
        bench_report("copy 500 sheets to the server vs curl", up, 3.0);
    }
    if (bench_pair_wanted("copy 500 sheets to a .zad")) {
        bench_ratio down =
            bench_time_pair(bench_rounds(), [&] { setup.copy_down(); }, [&] { setup.curl_zip_down(); });
        bench_report("copy 500 sheets to a .zad vs curl + zip", down, 3.0);
    }
}

} // namespace

int main(int argc, char** argv)
{
    return bench_main(argc, argv, run_pairs);
}
