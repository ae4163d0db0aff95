// A filter keystroke in the document center over 5,000 projects: the list
// sorted, filtered, labelled and refilled into the real list control of
// DLG_Projects, as each keystroke does, beside a case-insensitive
// substring scan of the same names and notes. Needs a display: run it
// under xvfb-run.
#include "XRC_resource/ui_manifest.h"
#include "app/dialog_load.h"
#include "app/generic_list.h"
#include "bench/bench_pairs.h"
#include "bench/bench_toolkit.h"
#include "core/records/session_info.h"
#include "core/records/vector.h"
#include "core/records/view.h"
#include "core/util_string.h"
#include "ui/projects/projects_dlg.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <unistd.h>
#include <wx/dialog.h>
#include <wx/fileconf.h>
#include <wx/stattext.h>
#include <wx/xrc/xmlres.h>

namespace {

// The pair name in pairs() spells out 5,000 as text, so a change here has to be made there too.
const int project_count = 5000;
// Lower case on purpose of the match: the names hold "Tower", so both sides must ignore case. One
// project in ten carries it and no note does, which gives 500 hits in 5,000.
const char* const filter_text = "tower";

// Everything a keystroke touches, kept for the life of the process. The list is a child window of
// the dialog and is only borrowed here.
struct bench_state {
    std::unique_ptr<session_info> s{new session_info()};
    std::unique_ptr<frame_info> f{new frame_info()};
    std::unique_ptr<view> w{new view()};
    std::unique_ptr<vector> v{new vector()};
    wxDialog* dialog = nullptr;
    KendavorGenericList* list = nullptr;
    wxFileConfig* config = nullptr;
    char log[16] = "/dev/null";
};

// Server, local and file-server projects; one in ten is a "Tower".
void make_projects(session_info* s)
{
    static const char* const kinds[] = {"Clinic", "Depot", "School", "Plaza", "Lofts", "Annex",
                                        "Library", "Hangar", "Garage"};
    // The zeroed block leaves every field not set below at zero or empty, such as the path of a
    // server project.
    s->project_list = static_cast<project_record*>(calloc(project_count, sizeof(project_record)));
    s->project_count = s->project_list_capacity = project_count;
    for (int i = 0; i < project_count; i++) {
        project_record& p = s->project_list[i];
        // The kinds rotate by index: 0 is a server project, 1 a local one, 2 a file-server one, 3
        // a server one again. Only server projects get an id, so index 3 has 1003 while 4 and 5
        // have -1.
        p.kind = i % 3 == 0 ? project_kind_server : i % 3 == 1 ? project_kind_local
                                                               : project_kind_file_server;
        p.project_id = p.kind == project_kind_server ? 1000 + i : -1;
        p.proj_status_id = i % 3;
        // The index keeps every name distinct: 10 gives "Tower 10 Street", and 11 gives "School 11
        // Street" because 11 % 9 is 2.
        snprintf(p.name, sizeof p.name, "%s %d %s", i % 10 == 0 ? "Tower" : kinds[i % 9], i,
                 "Street");
        snprintf(p.note, sizeof p.note, "bid package %d, phase %d", i % 40, i % 4);
        // Days stop at 28, so each month gets a valid date; index 13 gives 02/14/2027.
        snprintf(p.bid_date, sizeof p.bid_date, "%02d/%02d/2027", i % 12 + 1, i % 28 + 1);
        util_strncpy(p.bid_time, "2:00 PM", sizeof p.bid_time);
        util_strncpy(p.proj_status, i % 3 == 1 ? "Bidding" : "Won", sizeof p.proj_status);
        if (p.kind != project_kind_server)
            snprintf(p.path, sizeof p.path, "/home/estimator/projects/p%d", i);
        p.created = 1700000000u + (unsigned)i;
    }
}

// Builds the records and the dialog on the first call and hands the same ones to both measurements
// afterwards. It creates windows, so the toolkit must already be started.
bench_state* state()
{
    static bench_state* b = nullptr;
    if (b)
        return b;
    b = new bench_state;
    // The records are cleared bytewise, so a member with a constructor or default value of its own
    // would lose it here.
    memset(b->s.get(), 0, sizeof(session_info));
    memset(b->f.get(), 0, sizeof(frame_info));
    memset(b->w.get(), 0, sizeof(view));
    memset(b->v.get(), 0, sizeof(vector));
    session_info* s = b->s.get();
    s->log_path = b->log;
    s->user_id = 1;
    s->project_list_sort = 2;
    std::string config_path = std::string(P_tmpdir) + "/kendavor_bench_projects.ini";
    b->config = new wxFileConfig("Kendavor", "Tollbrook LLC", config_path, wxString(),
                                 wxCONFIG_USE_LOCAL_FILE);
    s->config = b->config;
    // A status list fetched just now: the keystroke asks no server.
    const char reply[] = "<count>3</count><project_status>Bidding</project_status>"
                         "<project_status>Won</project_status>"
                         "<project_status>Lost</project_status>";
    // The reply is a local array, so the session gets a heap copy that outlives this call. The
    // length leaves out the terminating zero.
    s->status_list_cache = strdup(reply);
    s->status_list_length = (int)strlen(reply);
    s->status_list_time = (int64_t)time(nullptr);
    make_projects(s);
    dialog_load__register_handlers();
    std::string error;
    if (!dialog_load__init_resource(&error)) {
        fprintf(stderr, "%s\n", error.c_str());
        return b;
    }
    // The dialog is only default-constructed, since LoadDialog creates the actual window in this
    // object from the resource.
    b->dialog = new wxDialog();
    dialog_load__resource("DLG_Projects", nullptr);
    wxXmlResource::Get()->LoadDialog(b->dialog, nullptr, "DLG_Projects");
    // The cast yields null if the control is missing or of another class, and the column loop then
    // does nothing.
    b->list = dynamic_cast<KendavorGenericList*>(
        b->dialog->FindWindow(wxXmlResource::GetXRCID("ID_project_list")));
    for (int i = 0; b->list && i < 5; i++)
        b->list->InsertColumn(i, "column", wxLIST_FORMAT_LEFT, 100);
    return b;
}

// One keystroke: the filter text changed, the list rebuilt without a fetch.
int keystroke(bench_state* b)
{
    session_info* s = b->s.get();
    util_strncpy(s->project_filter, filter_text, sizeof s->project_filter);
    // The status cache is kept fresh for the run.
    s->status_list_time = (int64_t)time(nullptr);
    // The three labels are looked up again on each keystroke, so the searches count in its time.
    auto label = [b](const char* name) {
        return dynamic_cast<wxStaticText*>(b->dialog->FindWindow(wxXmlResource::GetXRCID(name)));
    };
    return fill_proj_list(s, b->f.get(), b->w.get(), b->v.get(), false, b->list, 0, "", 0,
                          label("shown_count"), label("hidden_count"), label("archived_count"),
                          b->dialog);
}

// The bare substring scan of the same names and notes.
int scan(bench_state* b)
{
    // A project counts once even if both texts match. The note is searched only when the name
    // misses, which happens for 4,500 of the 5,000.
    int found = 0;
    const session_info* s = b->s.get();
    for (int i = 0; i < s->project_count; i++)
        if (util_stristr(s->project_list[i].name, filter_text) ||
            util_stristr(s->project_list[i].note, filter_text))
            found++;
    return found;
}

void BM_FilterKeystroke(benchmark::State& st)
{
    bench_state* b = state();
    for (auto _ : st)
        benchmark::DoNotOptimize(keystroke(b));
    // Read after the last iteration, so it shows how many rows the filter left in the list.
    st.counters["rows"] = (double)b->list->GetItemCount();
}
BENCHMARK(BM_FilterKeystroke)->Unit(benchmark::kMillisecond);

void pairs()
{
    const char* name = "filter keystroke over 5,000 projects vs substring scan";
    // Checked before state(), so an unwanted pair does not build the dialog for nothing.
    if (!bench_pair_wanted(name))
        return;
    bench_state* b = state();
    // Volatile, so the compiler cannot drop the results and with them the work being timed.
    volatile int sink = 0;
    bench_ratio r = bench_time_pair(
        bench_rounds(), [&] { sink = keystroke(b); },
        [&] {
            // One round of this side is twenty scans, or 100,000 projects. The ratio is therefore
            // against twenty scans, and the goal below has to move with this count.
            for (int i = 0; i < 20; i++)
                sink = scan(b);
        });
    bench_report(name, r, 50.0);
}

} // namespace

wxIMPLEMENT_APP_NO_MAIN(BenchApp);

int main(int argc, char** argv)
{
    // Must come before bench_main, because both measurements create windows through state().
    if (!bench_toolkit_start(argc, argv))
        return 1;
    int result = bench_main(argc, argv, pairs);
    bench_toolkit_end();
    return result;
}
