// The archive writer of local projects. A new archive is written to a
// temporary file beside its target, every write and the close checked,
// flushed, read back whole (every CRC, every member that its project.xml
// lists) and only then renamed over the target: whatever happens, the
// target is the old archive or the complete new one.
#include "projects/project_save.h"

#include "core/records/changed_meas_file.h"
#include "core/records/project_record.h"
#include "core/records/session_info.h"
#include "core/records/volume_records.h"
#include "core/report_log.h"
#include "core/util_clock.h"
#include "core/util_file.h"
#include "core/util_file_replace.h"
#include "projects/archive_writer.h"
#include "projects/member_name.h"
#include "projects/project_open.h"
#include "projects/project_xml_write.h"
#include "projects/save_by_ranges.h"
#include "projects/save_member_sink.h"
#include "projects/zip_member.h"
#include "volume/meas_copy_name.h"
#include "volume/zad_side_files.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <unistd.h>
#include <string>
#include <wx/frame.h>
#include <wx/log.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

namespace {

// A null `progress` or a window that is not a wxFrame shows nothing: dynamic_cast yields null for
// both.
void show_progress(wxWindow* progress, const char* text)
{
    auto* frame = dynamic_cast<wxFrame*>(progress);
    if (!frame)
        return;
    frame->SetStatusText(wxString::FromUTF8(text), 0);
    // Repaints at once, because the loops in write_documents do not return to the event loop
    // between two texts.
    frame->Update();
}

// Null when no volume has the id. volume_zad__save_to_zip uses this to refuse a stray changed
// measurement before anything is written.
const volume_record* volume_by_id(int volume_count, const volume_record* volumes, int volume_id)
{
    for (int i = 0; i < volume_count; i++)
        if (volumes[i].volume_id == volume_id)
            return &volumes[i];
    return nullptr;
}

// The one place that forms a measurement member's name: base "A" and phase 3 give
// "A_03_measurements.txt". The suffix takes 20 bytes with a two-digit phase, so a base of up to 59
// bytes fits the buffer uncut.
std::string meas_member(const char* file_base, int phase)
{
    char name[80];
    snprintf(name, sizeof name, "%s_%02d_measurements.txt", file_base, phase);
    return name;
}

std::string working_copy(const session_info* session, int volume_id, int phase)
{
    // The returned path is malloc'ed and belongs to this function; a null one becomes an empty
    // string.
    char* path = volume_aux__meas_copy_name(session->server_cache_path, "zad", phase, volume_id);
    std::string text = path ? path : "";
    free(path);
    return text;
}

// Null when this volume and phase has no change recorded, which means its member is kept from S.
const changed_meas_file* changed_pair(int changed_count, const changed_meas_file* changed,
                                      int volume_id, int phase)
{
    for (int i = 0; i < changed_count; i++)
        if (changed[i].volume_id == volume_id && changed[i].phase == phase)
            return &changed[i];
    return nullptr;
}

// Owns both readers, so every early return of the save frees them. The copy helpers get the
// address of a reader pointer, and the destructor frees whatever reader the pointer holds last.
// `n` stays null when the project has no A.newfiles.
struct sources {
    wxZipInputStream* s = nullptr;
    wxZipInputStream* n = nullptr;
    std::string s_path;
    std::string n_path;
    ~sources()
    {
        delete s;
        delete n;
    }
};

// S (A.editing when there is one, else A) and N (A.newfiles, "" when
// there is none).
void source_paths(const char* project_path, sources* src)
{
    // A partial save holds only working copies and project.xml, so while A.editing exists the kept
    // members are looked up there, even if A exists too.
    std::string editing = volume_zad__side_path(project_path, ".editing");
    src->s_path = volume_zad__exists(editing) ? editing : std::string(project_path);
    std::string newfiles = volume_zad__side_path(project_path, ".newfiles");
    src->n_path = volume_zad__exists(newfiles) ? newfiles : std::string();
}

// A missing S fails the save, while a missing N is normal. An N that exists but does not open is a
// failure, since documents marked new could not be found. A reader opened before the failure is
// left to the destructor.
int open_sources(sources* src)
{
    if (!volume_zad__exists(src->s_path))
        return 0;
    src->s = zip_open_reader(src->s_path.c_str());
    if (!src->s)
        return 0;
    if (!src->n_path.empty()) {
        src->n = zip_open_reader(src->n_path.c_str());
        if (!src->n)
            return 0;
    }
    return 1;
}

// Every member through the toolkit's streams into one writer.
class stream_sink : public member_sink {
public:
    // Both pointers are borrowed: the sources and the output stream must outlive the sink.
    stream_sink(sources* src, wxZipOutputStream* zip) : src_(src), zip_(zip) {}
    int copy_document(int new_file, const char* old_name, const char* name) override
    {
        // A document marked new is looked up only in N; without N the save fails rather than
        // search S for it.
        if (new_file && !src_->n)
            return 0;
        wxZipInputStream** reader = new_file ? &src_->n : &src_->s;
        const std::string& path = new_file ? src_->n_path : src_->s_path;
        return volume_zad__copy_zip_entry_renamed(reader, path.c_str(), zip_, old_name, name);
    }
    int copy_kept(const char* name) override
    {
        return volume_zad__copy_zip_entry(&src_->s, src_->s_path.c_str(), zip_, name, -1);
    }
    // New members go into the same stream as the copies, so the archive's order is simply the
    // order of the calls.
    wxZipOutputStream* fresh() override { return zip_; }

private:
    sources* src_;
    wxZipOutputStream* zip_;
};

// A spec volume is one member named by its `file_base`; a plan volume has one member per sheet,
// named by the sheet's `file_name`. The old name goes along so that a document renamed since the
// last save is found under its former name and stored under the new one. The first failed copy
// ends the save.
int write_documents(member_sink& sink, int volume_count, const volume_record* volumes, wxWindow* progress)
{
    char text[200];
    for (int k = 0; k < volume_count; k++) {
        const volume_record& volume = volumes[k];
        if (volume.spec) {
            snprintf(text, sizeof text, "Volume %d of %d, Saving Spec PDF", k + 1, volume_count);
            show_progress(progress, text);
            if (!sink.copy_document(volume.new_file, volume.old_file_name, volume.file_base))
                return 0;
            continue;
        }
        for (int j = 0; j < volume.sheet_count; j++) {
            snprintf(text, sizeof text, "Volume %d of %d, Sheet %d of %d, Saving Plan Sheet Images",
                     k + 1, volume_count, j + 1, volume.sheet_count);
            show_progress(progress, text);
            const sheet_record& sheet = volume.sheets[j];
            if (!sink.copy_document(sheet.new_file, sheet.old_file_name, sheet.file_name))
                return 0;
        }
    }
    show_progress(progress, "");
    return 1;
}

// The measurement members not replaced by a working copy, unchanged from S.
int write_kept_measurements(const session_info* session, member_sink& sink, const project_record* project,
                            int volume_count, const volume_record* volumes, int changed_count,
                            const changed_meas_file* changed)
{
    // A project without named phases still has measurements, under phase 0, so the loop below runs
    // once for it.
    int phases = project->phase_count == 0 ? 1 : project->phase_count;
    for (int k = 0; k < volume_count; k++) {
        for (int phase = 0; phase < phases; phase++) {
            // A changed file whose working copy went missing is kept from S
            // rather than lost.
            const changed_meas_file* pair =
                changed_pair(changed_count, changed, volumes[k].volume_id, phase);
            // A pair left out here is either removed, or has a working copy that
            // write_working_copies will store. Testing the copy's existence in both places keeps
            // one name from being written twice.
            if (pair && (pair->removed ||
                         volume_zad__exists(working_copy(session, volumes[k].volume_id, phase))))
                continue;
            std::string name = meas_member(volumes[k].file_base, phase);
            if (!sink.copy_kept(name.c_str()))
                return 0;
        }
    }
    return 1;
}

// Runs for both forms. In a partial save these members and project.xml are the whole archive.
int write_working_copies(const session_info* session, member_sink& sink, int volume_count,
                         const volume_record* volumes, int changed_count,
                         const changed_meas_file* changed)
{
    for (int i = 0; i < changed_count; i++) {
        std::string copy = working_copy(session, changed[i].volume_id, changed[i].phase);
        // In a full save write_kept_measurements has already taken this member from S, unless it
        // was removed.
        if (!volume_zad__exists(copy))
            continue;
        // Not null: volume_zad__save_to_zip has checked every changed volume id before it writes.
        const volume_record* volume = volume_by_id(volume_count, volumes, changed[i].volume_id);
        if (!zip_add_file_member(sink.fresh(), copy.c_str(),
                                 meas_member(volume->file_base, changed[i].phase).c_str(), -1))
            return 0;
    }
    return 1;
}

// 1 when the written archive reads back whole and, in the full form, holds
// every member its project.xml lists.
int written_archive_ok(const char* path, int full)
{
    // The full check refuses an archive with the PartialSave mark. A partial archive gets the
    // lighter test below, because its volume list names members that it leaves out on purpose.
    if (full)
        return volume_zad__archive_is_full_save(path);
    std::vector<std::string> names;
    if (!zip_archive_is_whole(path, &names))
        return 0;
    for (const std::string& name : names)
        if (name == "project.xml")
            return 1;
    return 0;
}

} // namespace

int volume_zad__copy_zip_entry_renamed(wxZipInputStream** reader, const char* path,
                                       wxZipOutputStream* writer, const char* old_name,
                                       const char* new_name)
{
    // Only the new name is checked, as it is the one that gets stored; the old one merely selects
    // a member to read.
    if (!writer || !new_name || !volume_zad__member_path_safe(new_name))
        return 0;
    if (!old_name || !old_name[0] || strcmp(old_name, new_name) == 0)
        return volume_zad__copy_zip_entry(reader, path, writer, new_name, 0);
    std::unique_ptr<wxZipEntry> entry(volume_zad__find_zip_entry(reader, path, old_name));
    if (!entry)
        return 0;
    // The member is read into memory whole before the new entry is begun, so a failed read leaves
    // no half-written entry in the writer.
    std::string bytes;
    if (!zip_read_entry_data(*reader, entry.get(), PROJECT_MEMBER_MAX_BYTES, &bytes))
        return 0;
    // Keeps the toolkit from logging errors itself; a failure is told by the return value.
    wxLogNull quiet;
    if (!writer->PutNextEntry(wxString::FromUTF8(new_name), wxDateTime((time_t)util_clock_now())))
        return 0;
    return writer->WriteAll(bytes.data(), bytes.size()) && writer->CloseEntry() ? 1 : 0;
}

int volume_zad__save_to_zip(session_info* session, const char* target, const char* project_path,
                            int full, const project_record* project, long long backup_time,
                            int volume_count, volume_record* volumes, int changed_count,
                            const changed_meas_file* changed, wxWindow* progress)
{
    // The session is tested only after the log line, so a refused call is logged too; until then
    // it may be null.
    const char* log = session ? session->log_path : nullptr;
    report__log(log, "volume_zad", __LINE__, 7, full ? "volume_zad__save_to_zip, full"
                                                     : "volume_zad__save_to_zip, partial",
                target);
    if (!session || !target || !project_path || !project)
        return 0;
    // Checked before any file is touched, since write_working_copies uses the found volume without
    // a test.
    for (int i = 0; i < changed_count; i++)
        if (!volume_by_id(volume_count, volumes, changed[i].volume_id))
            return 0;
    // One routine fills either kind of sink, so both ways of writing give the same members in the
    // same order: documents, kept measurements, working copies, project.xml last. Each step runs
    // only if the ones before it succeeded.
    auto fill_sink = [&](member_sink& sink) {
        int ok = 1;
        if (full)
            ok = write_documents(sink, volume_count, volumes, progress) &&
                 write_kept_measurements(session, sink, project, volume_count, volumes, changed_count,
                                         changed);
        if (ok)
            ok = write_working_copies(session, sink, volume_count, volumes, changed_count, changed);
        if (ok)
            ok = volume_zad__write_xml_to_zip(sink.fresh(), project, !full, backup_time, volume_count,
                                              volumes, 0);
        return ok;
    };
    // Stays empty for a partial save, which copies nothing from older archives. The lambda below
    // refers to it, so it must live until the writer returns.
    sources src;
    if (full) {
        source_paths(project_path, &src);
        // A negative result means that this way was not taken, and the streams below do the work.
        // Zero or more is the final answer: a 0 is returned as a failure and not tried again.
        const int by_ranges = volume_zad__save_full_by_ranges(target, src.s_path, src.n_path, fill_sink, log);
        if (by_ranges >= 0)
            return by_ranges;
        if (!open_sources(&src)) {
            report__log(log, "volume_zad", __LINE__, 7, "save: sources unreadable", project_path);
            return 0;
        }
    }
    auto fill = [&](wxZipOutputStream* zip) {
        stream_sink sink(&src, zip);
        return fill_sink(sink);
    };
    // Gets the path of the file just written, while the log names the target the user knows.
    auto check = [&](const char* written) {
        if (written_archive_ok(written, full))
            return 1;
        report__log(log, "volume_zad", __LINE__, 7, "save: written archive does not read back", target);
        return 0;
    };
    return volume_zad__write_archive_beside(target, fill, check);
}
