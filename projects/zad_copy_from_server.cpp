// A server project copied into an archive, the file server or a folder.
#include "projects/zad_copy_from_server.h"

#include "core/bridge_busy_cursor.h"
#include "core/bridge_file_dialog.h"
#include "core/bridge_message_box.h"
#include "core/bridge_status_text.h"
#include "core/bridge_translate.h"
#include "core/records/project_record.h"
#include "core/records/session_info.h"
#include "core/records/vector.h"
#include "core/records/volume_records.h"
#include "core/report_issue.h"
#include "core/report_log.h"
#include "core/util_clock.h"
#include "core/util_file.h"
#include "core/util_file_name.h"
#include "core/util_folder.h"
#include "core/util_string.h"
#include "imaging/file_cache_disk.h"
#include "imaging/image_check.h"
#include "imaging/image_kind.h"
#include "imaging/wx/sheet_convert_wx.h"
#include "projects/archive_writer.h"
#include "projects/project_files.h"
#include "projects/project_xml_limits.h"
#include "projects/project_xml_write.h"
#include "projects/zad_copy_measurements.h"
#include "projects/zad_copy_pace.h"
#include "projects/zad_copy_verify.h"
#include "projects/zip_member.h"
#include "volume/kds_account.h"
#include "volume/kds_checkout.h"
#include "volume/kds_files.h"
#include "volume/sheet_files.h"
#include "volume/upload_queue_calls.h"
#include "volume/volume_aux.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>
#include <wx/defs.h>
#include <wx/frame.h>
#include <wx/filename.h>
#include <wx/zipstrm.h>

namespace {

// Copies a server project, with its specification PDFs, plan sheets and measurements, into an
// exported archive, an archive on the file server or a new local project folder. The entry point
// settles the destination, checks the project out and fills one copy_run that the steps share.
// copy_body then reads phases and volumes, renumbers the volumes, writes each one's files and
// measurements, and ends with project.xml. The finished copy is verified before it takes its final
// name. The first failing step ends the copy, but check-in and the clearing of the session follow
// on success and failure alike.
const char EXPORT_CAPTION[] = "Kendavor Export";

// The caller passes its own __LINE__, so the log points at the place that reports and not at this
// helper.
void trace(session_info* session, int line, const char* text, const char* extra = nullptr)
{
    report__log(session->log_path, "volume_zad_copy", line, 7, text, extra);
}

// Volume lists owned by the copy.
struct volume_list {
    int count = 0;
    volume_record* volumes = nullptr;
    volume_list() = default;
    // Copying is ruled out because two lists holding the same array would both free it.
    volume_list(const volume_list&) = delete;
    volume_list& operator=(const volume_list&) = delete;
    ~volume_list() { volume_aux__free_volumes(&count, &volumes); }
};

// The state of one copy, handed by reference through all the steps. Members go either to `zip` or
// to `folder`, as `zip_mode` says, and the two volume lists are freed when the run goes out of
// scope.
struct copy_run {
    session_info* session;
    frame_info* frame;
    view* v;
    vector* vec;
    const project_record* project;
    bool zip_mode;         // archive or file server: the members go into a ".zad"
    bool archive_mode;     // the archive destinations (progress texts, messages)
    bool interactive;      // not several projects
    int number, total;
    wxFrame* parent;
    wxZipOutputStream* zip = nullptr; // the archive being written (zip modes)
    std::string folder;               // the folder being written (local mode), with "/"
    zad_copy_pace pace = {};
    volume_list server;               // the server's volumes
    // Once make_target has run, this list has the order and count of `server`, so one index finds
    // a volume and its copy.
    volume_list target;               // the copy's volumes
    // One entry per volume, the server's id first and the copy's id second, for translating ids
    // while measurements are copied.
    std::vector<volume_id_pair> pairs;
    int phases = 1;
    bool no_volumes = false;
    bool shown_own = false;           // a failure showed its own message
    long long documents = 0;          // volumes and sheets of the copy so far
    std::string work;                 // private folder of converted and written files
};

wxWindow* lists_parent(const copy_run& run)
{
    return run.interactive ? run.parent : nullptr;
}

// Both texts are translated here, so callers pass the untranslated wording. A message with a path
// in it has to be built and shown by the caller instead.
void say(copy_run& run, const char* text, const char* caption)
{
    MessageBox_replace(bridge_translate(text), bridge_translate(caption), wxOK | wxICON_INFORMATION,
                       run.parent);
}

void issue(copy_run& run, int line)
{
    char text[200];
    snprintf(text, sizeof text, "fail %s:%d", "zad_copy_from_server.cpp", line);
    report__issue(run.session, text, 0, 1);
}

// Writes the file at `path` as the member `name`. 1 when all of it went in.
int write_member(copy_run& run, const char* name, const char* path)
{
    if (run.zip_mode)
        return zip_add_file_member(run.zip, path, name, util_clock_now());
    return util_copy_file((run.folder + name).c_str(), path);
}

// The step before each download: keep-alive or yield; false when the user
// asked to stop archiving.
bool step(copy_run& run)
{
    // The pause comes before the test, so a request to stop that arrives while events are handled
    // takes effect before the next download starts.
    zad_copy__keepalive_or_yield(&run.pace);
    return !run.session->archiving_cancel;
}

// `i` and `j` count from 1; a `j` of 0 marks a specification PDF, which has no sheet number to
// show.
void progress_item(copy_run& run, int i, int n, int j, int m)
{
    char text[300];
    if (run.archive_mode) {
        if (j > 0)
            snprintf(text, sizeof text,
                     bridge_translate("Exporting to zip: Volume %d of %d, Sheet %d of %d  (Project %d of %d)"),
                     i, n, j, m, run.number, run.total);
        else
            snprintf(text, sizeof text,
                     bridge_translate("Exporting to zip: Volume %d of %d, Spec PDF  (Project %d of %d)"),
                     i, n, run.number, run.total);
    } else if (j > 0) {
        snprintf(text, sizeof text,
                 bridge_translate("Copying Server Project to Local Drive: Volume %d of %d, Sheet %d of %d"),
                 i, n, j, m);
    } else {
        snprintf(text, sizeof text,
                 bridge_translate("Copying Server Project to Local Drive: Volume %d of %d, Spec PDF"), i, n);
    }
    bridge_status_text_now(run.parent, text);
}

// One phase's retargeted file: written as the member, then its scratch
// copy removed.
struct member_target {
    copy_run* run;
    const char* file_base;
};

// Called back for a phase's measurements once they are in the scratch file at `path`. The file is
// removed even when writing the member failed, so a failed copy does not leave it behind.
int write_phase(void* context, int phase, const char* path, char* text, int)
{
    member_target* target = (member_target*)context;
    // The text belongs to this callback, which uses the file instead and so frees it unread.
    free(text);
    char name[300];
    // A base of "Plans" and phase 2 give "Plans_02_measurements.txt".
    snprintf(name, sizeof name, "%s_%02d_measurements.txt", target->file_base, phase);
    int ok = write_member(*target->run, name, path);
    util_unlink(path);
    return ok;
}

// The target's `file_base` must be final before this call, because write_phase builds the member
// names from it. The pairs must cover all volumes of the project, not just this one.
bool copy_measurements(copy_run& run, const volume_record& server, const volume_record& target,
                       sheet_record* sheets, int sheet_count)
{
    member_target context = {&run, target.file_base};
    return zad_copy__volume_measurements(run.session, run.vec, server.volume_id, sheets,
                                         sheet_count, run.phases, run.pairs.data(),
                                         (int)run.pairs.size(), target.volume_id,
                                         run.work.c_str(), write_phase, &context,
                                         run.interactive ? run.parent : nullptr) != 0;
}

// Stores the PDF as one member, then reads its pages into a temporary sheet list that only the
// measurement copy needs.
bool copy_spec(copy_run& run, const volume_record& server, volume_record& target, int i, int n)
{
    progress_item(run, i, n, 0, 0);
    if (!step(run))
        return false;
    char path[SHEET_PATH_SIZE] = "";
    pending_copy_release done{path};
    volume_get__file_by_id(run.session, server.volume_id, -1, server.spec_file_id,
                           server.spec_sha1, path, sizeof path, nullptr, 0, !run.interactive, 0, 0,
                           nullptr, run.parent);
    // Success is judged by the path having been filled in, which is why it starts out empty.
    if (!path[0]) {
        issue(run, __LINE__);
        return false;
    }
    // The extension becomes part of `file_base` itself, so the member and the record later written
    // to project.xml carry the same name. The base was made with a limit of 31, which leaves room
    // for four more characters within 41.
    util_strncat(target.file_base, ".pdf", 41);
    if (!write_member(run, target.file_base, path))
        return false;
    int count = 0;
    sheet_record* sheets = nullptr;
    if (!zad_copy__spec_pages(run.session, path, run.parent, &count, &sheets)) {
        run.shown_own = true;
        return false;
    }
    bool ok = copy_measurements(run, server, target, sheets, count);
    // The page list is not attached to the target volume, so it is freed here whatever the
    // measurement copy returned.
    volume_aux__free_sheet_list(&count, &sheets);
    return ok;
}

// Fetches sheet `j` (from 1) of the volume into the copy; false stops it.
bool copy_sheet(copy_run& run, const volume_record& server, volume_record& target, int i, int n,
                int j, const std::map<int, std::string>& urls)
{
    int m = target.sheet_count;
    progress_item(run, i, n, j, m);
    if (!step(run))
        return false;
    sheet_record& sheet = target.sheets[j - 1];
    char url[SHEET_URL_SIZE] = "";
    // Addresses are looked up by file id. A sheet that is not in the list leaves `url` empty, and
    // the test below then fails without trying a download.
    auto listed = urls.find(sheet.file_id);
    if (listed != urls.end())
        util_strncpy(url, listed->second.c_str(), sizeof url);
    char path[SHEET_PATH_SIZE] = "";
    if (!url[0] || !volume_get__file_by_url(run.session, server.volume_id, sheet.sheet_id,
                                            sheet.file_id, sheet.sha1, url, 0, path, sizeof path,
                                            0, 0, run.parent, nullptr) ||
        !path[0])
        return false;
    char extension[8] = "";
    // The extension comes from the file's contents, since it decides both the member's name and
    // whether a conversion is needed.
    if (!image_extension_by_content(path, extension, sizeof extension)) {
        issue(run, __LINE__);
        return false;
    }
    std::string written = path;
    char jpeg[1024] = "";
    // Archives get a JPEG in place of a "kdi" image, while a folder copy keeps the file as it is.
    // `jpeg` stays empty when nothing was converted, which is what the removal further down tests.
    if (run.zip_mode && strcmp(extension, "kdi") == 0) {
        if (!image_kdi_to_zad_jpeg(path, run.work.c_str(), jpeg) || !jpeg[0])
            return false;
        written = jpeg;
        util_strncpy(extension, "jpg", sizeof extension);
    }
    int kind = 0, compression = 0, width = 0, height = 0, dpi = 0;
    bool mono = false;
    double factor = 1;
    char note[200] = "";
    if (image_check_file(written.c_str(), run.session->server_cache_path, false, &kind, &mono,
                         &compression, &width, &height, &dpi, note, sizeof note, &factor, 400) == 9)
        return false;
    // Pixels divided by dots per inch: 2550 at 300 dpi gives 8.5, and the cast keeps the fraction.
    // A resolution below 2 gives 0, which also rules out dividing by zero.
    sheet.width_in = dpi >= 2 ? (double)width / dpi : 0;
    sheet.height_in = dpi >= 2 ? (double)height / dpi : 0;
    // The size is that of the file really written, after a conversion if there was one. An empty
    // file or one too large for 32 bits is recorded as 0, and the last line then refuses the
    // sheet.
    long long size = util_file_size(written.c_str());
    sheet.member_size = size > 0 && size < 0x7fffffffLL ? (int32_t)size : 0;
    // Base "Plans", sheet 7 and "jpg" give "Plans_0007.jpg"; from sheet 10000 on the number simply
    // takes a fifth digit.
    snprintf(sheet.file_name, 41, "%s_%04d.%s", target.file_base, j, extension);
    int ok = write_member(run, sheet.file_name, written.c_str());
    if (jpeg[0])
        util_unlink(jpeg);
    return ok && sheet.member_size > 0;
}

// A copy past what a local project may hold would be written but could
// never be opened again: false (the user told) once the volumes and sheets
// counted so far pass it.
bool within_local_bound(copy_run& run)
{
    // The bound itself is allowed: 10 volumes with 99,890 sheets make 99,900 and pass, and one
    // more sheet fails.
    if (run.documents <= PROJECT_MAX_DOCUMENTS)
        return true;
    trace(run.session, __LINE__, "volume_zad_copy__server_to_zad: too many volumes and sheets");
    // The message below spells the number out, so a changed constant stops the build until the
    // text is changed too.
    static_assert(PROJECT_MAX_DOCUMENTS == 99900, "the message gives the bound");
    if (run.interactive) {
        say(run, "The project has more than 99,900 volumes and sheets, more than a local "
                 "project can hold, can not export.",
            EXPORT_CAPTION);
        run.shown_own = true;
    }
    return false;
}

// Fetches the sheet list and then each sheet in order, and copies the measurements only after all
// sheets are in.
bool copy_plans(copy_run& run, const volume_record& server, volume_record& target, int i, int n)
{
    sheet_record* sheets = nullptr;
    int m = 0;
    if (!get_server_sheets(run.session, server.volume_id, &sheets, &m, lists_parent(run))) {
        trace(run.session, __LINE__, "volume_zad_copy__server_to_zad: get_server_sheets failed");
        return false;
    }
    if (m <= 0) {
        trace(run.session, __LINE__, "volume_zad_copy__server_to_zad: zero sheets found");
        if (run.interactive) {
            say(run, "Zero sheets found in volume, can not export.", EXPORT_CAPTION);
            run.shown_own = true;
        }
        volume_aux__free_sheet_list(&m, &sheets);
        return false;
    }
    // The total runs across volumes, so the bound is tested again for each plan volume, before any
    // of its sheets is downloaded.
    run.documents += m;
    if (!within_local_bound(run)) {
        volume_aux__free_sheet_list(&m, &sheets);
        return false;
    }
    // From here the target volume owns the sheets, and they are freed with the run's lists. The
    // returns above had to free them by hand; those below must not.
    target.sheets = sheets;
    target.sheet_count = m;
    target.sheet_capacity = m;
    char* urls = kds_volume_sheet_urls(run.session, server.volume_id);
    if (!urls) {
        if (run.interactive) {
            say(run, "Some sheets in volume are not uploaded, can not export.", EXPORT_CAPTION);
            run.shown_own = true;
        }
        return false;
    }
    // The list is read once, not once per sheet.
    std::map<int, std::string> listed = volume_aux__file_urls_from_list(urls);
    free(urls);
    bool ok = true;
    for (int j = 1; ok && j <= m; j++)
        ok = copy_sheet(run, server, target, i, n, j, listed);
    return ok && copy_measurements(run, server, target, target.sheets, m);
}

// The copy's volume list: renumbered 1..n in server order, named for the
// copy, and the pairs that map the server's ids to the new ones.
bool make_target(copy_run& run)
{
    int n = run.server.count;
    if (!volume_aux__copy_volumes(n, run.server.volumes, &run.target.volumes))
        return false;
    // The count is set only after the array exists, so cleaning up after a failed copy finds an
    // empty list.
    run.target.count = n;
    for (int i = 0; i < n; i++) {
        volume_record& t = run.target.volumes[i];
        // Server volumes 812 and 977 become 1 and 2, with the pairs {812, 1} and {977, 2}.
        t.volume_id = i + 1;
        t.created_by = run.session->user_id;
        t.source_url[0] = 0;
        t.doc_path[0] = 0;
        // Each volume starts without sheets; copy_plans attaches the list it reads from the
        // server, and a specification volume keeps none.
        t.sheets = nullptr;
        t.sheet_count = 0;
        t.sheet_capacity = 0;
        util_make_file_name(t.file_base, 31, i + 1, run.server.volumes[i].name, nullptr, true);
        run.pairs.push_back({run.server.volumes[i].volume_id, i + 1});
    }
    return true;
}

// Steps from the phases to "project.xml", writing into the open archive
// or folder.
bool copy_body(copy_run& run)
{
    session_info* s = run.session;
    if (!kds_get_project_phases(s, &s->project, run.parent)) {
        trace(s, __LINE__, "volume_zad_copy__server_to_zad: get_project_phases failed");
        return false;
    }
    // The phases arrive in the session's project record and are repeated in the session's own
    // fields, so the two agree while the copy runs.
    s->phase_count = s->project.phase_count;
    memcpy(s->phases, s->project.phases, sizeof s->phases);
    // A project without phases is treated as having one, so its measurements are still copied.
    run.phases = s->project.phase_count < 1 ? 1 : s->project.phase_count;
    if (!get_server_volumes(s, run.frame, run.v, run.vec, &run.server.count, &run.server.volumes,
                            run.project->project_id, lists_parent(run))) {
        trace(s, __LINE__, "volume_zad_copy__server_to_zad: get_server_volumes failed");
        return false;
    }
    if (run.server.count <= 0) {
        trace(s, __LINE__, "volume_zad_copy__server_to_zad: no volumes found");
        // Remembered apart from other failures so that tell_outcome can say that the project is
        // empty.
        run.no_volumes = true;
        return false;
    }
    if (!make_target(run))
        return false;
    // Volumes count towards the bound as well as sheets, so the total starts from their number and
    // copy_plans adds to it.
    run.documents = run.server.count;
    if (!within_local_bound(run))
        return false;
    zad_copy__pace_start(&run.pace, s, nullptr, 1);
    int n = run.server.count;
    for (int i = 0; i < n; i++) {
        const volume_record& server = run.server.volumes[i];
        volume_record& target = run.target.volumes[i];
        if (!(server.spec ? copy_spec(run, server, target, i + 1, n)
                          : copy_plans(run, server, target, i + 1, n)))
            return false;
    }
    project_record record;
    // Everything is zeroed and only the listed fields are filled in, so the server's project id
    // and kind do not pass into the copy. The creation time is that of the copy.
    memset(&record, 0, sizeof record);
    record.created_by = s->user_id;
    util_strncpy(record.name, run.project->name, sizeof record.name);
    util_strncpy(record.bid_date, run.project->bid_date, sizeof record.bid_date);
    util_strncpy(record.bid_time, run.project->bid_time, sizeof record.bid_time);
    util_strncpy(record.bid_zone, run.project->bid_zone, sizeof record.bid_zone);
    util_strncpy(record.note, run.project->note, sizeof record.note);
    record.created = (uint64_t)util_clock_now();
    record.phase_count = s->project.phase_count;
    memcpy(record.phases, s->project.phases, sizeof record.phases);
    // project.xml has to come last: the names, sizes and dimensions of the sheets are filled in as
    // each one is written.
    if (run.zip_mode)
        return volume_zad__write_xml_to_zip(run.zip, &record, 0, 0, n, run.target.volumes, 0) == 1;
    return volume_zad__write_project_xml(run.folder.c_str(), &record, n, run.target.volumes) == 1;
}

// `destination` is the copy under its working name, not the final one. Both volume lists go along,
// matched by index, so a written volume can be set against its source.
bool verify(copy_run& run, const char* destination)
{
    bridge_status_text_now(run.parent, bridge_translate(run.archive_mode ? "Verifying Export File"
                                                                         : "Verifying Copy"));
    zad_copy_written written = {destination,         run.zip_mode ? 1 : 0,
                                run.server.count,    run.server.volumes,
                                run.target.volumes,  run.phases,
                                !run.interactive,    lists_parent(run),
                                &run.pace};
    return volume_zad_copy__verify(run.session, &written) != 0;
}

bool ends_with(const std::string& text, const char* ending)
{
    size_t length = strlen(ending);
    // The length is tested first because the subtraction is unsigned and would wrap for a text
    // shorter than the ending.
    return text.size() >= length && text.compare(text.size() - length, length, ending) == 0;
}

std::string with_separator(const char* folder)
{
    // Null and empty both give an empty string without a slash, since "/" alone would mean the
    // root folder.
    std::string text = folder ? folder : "";
    if (!text.empty() && text.back() != '/')
        text += '/';
    return text;
}

// The archive the user names; "" when cancelled. The working directory is
// the same afterwards.
std::string ask_archive(copy_run& run, const char* name)
{
    char remembered[4096];
    if (!getcwd(remembered, sizeof remembered))
        remembered[0] = 0;
    char chosen[4096];
    std::string target;
    if (file_dialog_save(run.parent, bridge_translate("Select Export Project File, name and folder"),
                         name, "Kendavor Project (*.zad)|*.zad", chosen, sizeof chosen)) {
        std::string path = chosen;
        size_t slash = path.rfind('/');
        std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
        // Only these two spellings are accepted as they are: "Job" becomes "Job.zad", and
        // "Job.Zad" becomes "Job.Zad.zad".
        if (!ends_with(file, ".zad") && !ends_with(file, ".ZAD"))
            file += ".zad";
        // A bare name is placed in the current folder as "./Job.zad", and "/Job" gives "/Job.zad".
        target = (slash == std::string::npos ? std::string(".") : path.substr(0, slash)) + "/" + file;
    }
    if (remembered[0] && chdir(remembered) != 0)
        trace(run.session, __LINE__, "export: working directory not restored", remembered);
    return target;
}

// "<folder><base>.zad", else with " (1)".." (999)" before ".zad"; "" when
// every one is taken.
std::string free_bulk_name(const char* folder, const char* name)
{
    // `name` must end in a four-character extension, which is cut off here: "Job.zad" leaves
    // "Job". If "Job.zad" exists, the next name tried is "Job (1).zad". A negative file size is
    // taken to mean that the name is free.
    std::string base = with_separator(folder) + std::string(name, strlen(name) - 4);
    if (util_file_size((base + ".zad").c_str()) < 0)
        return base + ".zad";
    for (int k = 1; k <= 999; k++) {
        std::string candidate = base + " (" + std::to_string(k) + ").zad";
        if (util_file_size(candidate.c_str()) < 0)
            return candidate;
    }
    return "";
}

// The copy into an archive, written beside the destination and put over it
// only once verified.
bool copy_to_archive(copy_run& run, const std::string& destination)
{
    return volume_zad__write_archive_beside(
               destination.c_str(),
               [&](wxZipOutputStream* zip) {
                   // The writer is valid only while this callback runs, so the run's pointer is
                   // cleared before the check reads the finished file.
                   run.zip = zip;
                   int ok = copy_body(run) ? 1 : 0;
                   run.zip = nullptr;
                   return ok;
               },
               [&](const char* written) { return verify(run, written) ? 1 : 0; }) == 1;
}

// The copy into a new project folder: written in a hidden folder beside
// the others, verified, then renamed to a free project name.
bool copy_to_folder(copy_run& run, std::string* destination)
{
    session_info* s = run.session;
    char final_path[1024];
    if (!volume_aux__new_project_path(s, nullptr, 0, final_path, sizeof final_path, 0, 0,
                                      run.project->name, run.project->note))
        return false;
    std::string name = final_path;
    // Only the last part of the path is kept; if there were no slash, rfind's npos plus 1 is 0 and
    // the whole text stays.
    name = name.substr(name.rfind('/') + 1);
    // A project to be named "Job" is first written to ".copying_Job" in the local projects folder.
    std::string working = with_separator(s->local_projects_path) + ".copying_" + name;
    volume_aux__remove_path(working.c_str(), 0); // a killed copy's leftover
    if (!util_mkdir(working.c_str()))
        return false;
    run.folder = working + "/";
    bool ok = copy_body(run) && verify(run, working.c_str());
    // Only the rename is tried again, up to three times; the files already copied and verified are
    // used as they are. `destination` is set only when a rename succeeds.
    for (int attempt = 0; ok && attempt < 3; attempt++) {
        if (util_rename_new(final_path, working.c_str())) {
            *destination = final_path;
            return true;
        }
        // Taken meanwhile: the next free name.
        if (!volume_aux__new_project_path(s, nullptr, 0, final_path, sizeof final_path, 0, 0,
                                          run.project->name, run.project->note))
            break;
    }
    // Reached when the copy, the check or all renames failed, so no half-made folder stays behind.
    volume_aux__remove_path(working.c_str(), 0);
    return false;
}

// A run over several projects shows no box here. Otherwise a finished export shows its path and
// size, an empty project has its own text, and a copy the user stopped gets no error message.
void tell_outcome(copy_run& run, bool ok, const std::string& destination)
{
    if (!run.interactive)
        return;
    if (ok && run.archive_mode) {
        long long size = util_file_size(destination.c_str());
        wxString human = size < 0 ? wxString(bridge_translate("Not available"))
                                  : wxFileName::GetHumanReadableSize(
                                        wxULongLong((unsigned long long)size),
                                        bridge_translate("Not available"), 1,
                                        wxSIZE_CONV_TRADITIONAL);
        std::string text = std::string(bridge_translate("Export complete. File:\n")) + destination +
                           "\n" + std::string(human.utf8_str());
        MessageBox_replace(text.c_str(), bridge_translate("Kendavor Project Export"),
                           wxOK | wxICON_INFORMATION, run.parent);
    } else if (ok) {
        say(run, run.zip_mode ? "Copy project to File Server is complete."
                              : "Copy project to local is complete.",
            "Kendavor Project Edit");
    } else if (run.no_volumes) {
        say(run, "No Volumes Found", "Kendavor Project Export");
    } else if (!run.session->archiving_cancel) {
        say(run, "Error copying project.", "Kendavor Project Export");
    }
}

} // namespace

// `project` must not point at the session's own project record, which is zeroed here while the id,
// name and notes are still read through `project`. If neither a local folder nor an archive is
// asked for, the copy goes to the file server.
bool volume_zad_copy__server_to_zad(session_info* session, frame_info* frame, view* v,
                                    vector* vec, const project_record* project,
                                    bool to_local_folder, bool to_archive,
                                    const char* bulk_folder, int project_number,
                                    int project_count, wxFrame* parent)
{
    if (!session || !project || !vec)
        return false;
    trace(session, __LINE__, "volume_zad_copy__server_to_zad: top");
    copy_run run;
    run.session = session;
    run.frame = frame;
    run.v = v;
    run.vec = vec;
    run.project = project;
    run.zip_mode = !to_local_folder;
    run.archive_mode = to_archive;
    // Only an archive export with a bulk folder runs without questions and messages; a bulk folder
    // given with another destination has no effect.
    run.interactive = !(to_archive && bulk_folder);
    run.number = project_number;
    run.total = project_count;
    run.parent = parent;

    // Every destination needs a name: without one there is nothing to copy
    // to, so nothing is checked out.
    std::string destination;
    char name[1024] = "";
    if (!project->name[0] ||
        (!to_archive && !to_local_folder && !session->file_server_path[0])) {
        trace(session, __LINE__, "volume_zad_copy__server_to_zad: no destination");
        return false;
    }
    // The name is settled before the checkout, so a user who cancels the dialog leaves the server
    // untouched, and the project is not held while the dialog is open.
    if (to_archive) {
        if (!volume_aux__new_project_path(session, nullptr, 1, name, sizeof name, 1, 1,
                                          project->name, project->note))
            return false;
        if (bulk_folder) {
            destination = free_bulk_name(bulk_folder, name);
            if (destination.empty()) {
                trace(session, __LINE__, "volume_zad_copy__server_to_zad: gave up finding unique filename");
                return false;
            }
        } else {
            destination = ask_archive(run, name);
            if (destination.empty()) {
                trace(session, __LINE__, "volume_zad_copy__server_to_zad: user cancelled");
                return false;
            }
        }
    }
    char status[101] = "", message[501] = "";
    // After this succeeds nothing below may return early: the check-in and the restoring of the
    // session's flags stand at the end and must be reached.
    if (!kds_checkout_project(session, project->project_id, 1, status, sizeof status, message,
                              sizeof message, parent)) {
        trace(session, __LINE__, "volume_zad_copy__server_to_zad: project_checkout failed");
        return false;
    }
    // The session is made to look as if this server project were open, with just its kind and id;
    // copy_body adds the phases.
    memset(&session->project, 0, sizeof session->project);
    session->project.kind = 1;
    session->project.project_id = project->project_id;
    session->project_kind = 1;
    if (run.interactive)
        session->input_allowed = 0;
    // Keep-alives are paused for the session because the copy paces its own between downloads.
    session->pause_keepalives = 1;
    bridge_busy_cursor_begin();
    // Events already waiting are handled now, so a request to stop is seen by the test below
    // before any copying starts.
    zad_copy__yield(session);

    bool ok = false;
    run.work = with_separator(session->server_cache_path) + "zad_copy/";
    util_mkdir(run.work.c_str());
    // Every sheet is stored in the file cache by the copy and confirmed
    // there by the check: their index changes are written once, and their
    // files reach the disk together, when the batch ends.
    const std::string cache_folder = session->cache_path;
    // The folder's name was copied beforehand, so the batch is closed on the same folder it was
    // opened on, whatever happens to the session in between.
    volume_cache__begin_batch(cache_folder.c_str());
    if (!session->archiving_cancel) {
        if (to_local_folder) {
            ok = copy_to_folder(run, &destination);
        } else {
            char path[1024];
            if (!to_archive) {
                // If no path can be made on the file server, `destination` stays empty and the
                // copy counts as failed without being started.
                if (volume_aux__new_project_path(session, nullptr, 0, path, sizeof path, 1, 1,
                                                 project->name, project->note))
                    destination = path;
            }
            ok = !destination.empty() && copy_to_archive(run, destination);
        }
    }

    // The batch is closed after a failed or stopped copy too, so that index changes for sheets
    // already fetched are written.
    volume_cache__end_batch(cache_folder.c_str());
    if (run.interactive)
        session->input_allowed = 1;
    session->pause_keepalives = 0;
    // The session is left with no project open, also after a failure, so a caller that needs one
    // must open it again.
    memset(&session->project, 0, sizeof session->project);
    session->project_kind = 0;
    session->phase_count = 0;
    kds_checkin_project(session, project->project_id, 1, lists_parent(run));
    bridge_status_text(parent, 0, "");
    // The message comes after input is allowed again and the project is checked in, so a box left
    // open does not hold the project.
    tell_outcome(run, ok, destination);
    char line[80];
    snprintf(line, sizeof line, "volume_zad_copy_server_to_zad: done rc = %d", ok ? 1 : 0);
    trace(session, __LINE__, line);
    bridge_busy_cursor_end();
    return ok;
}
