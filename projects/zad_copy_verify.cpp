// The check of a server project's copy.
#include "projects/zad_copy_verify.h"

#include "core/records/session_info.h"
#include "core/records/volume_records.h"
#include "core/report_log.h"
#include "core/util_file.h"
#include "core/util_sha.h"
#include "core/util_zip.h"
#include "projects/project_xml_read.h"
#include "projects/zad_copy_pace.h"
#include "projects/zip_member.h"
#include "volume/sheet_files.h"
#include "volume/upload_queue_calls.h"
#include "volume/volume_aux.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <wx/xml/xml.h>

namespace {

// The copy under check with, for an archive, its listing read once: every
// member is looked up in it rather than by a walk of the archive each.
struct checked_copy : zad_copy_written {
    util_zip_listing members;
};

int fail(session_info* session, int line, const char* text)
{
    report__log(session->log_path, "volume_zad_copy", line, 7, text, nullptr);
    return 0;
}

std::string in_folder(const char* folder, const char* name)
{
    std::string path = folder;
    if (!path.empty() && path.back() != '/')
        path += '/';
    return path + name;
}

// The member `name`: in an archive an entry of exactly that name and, when
// `size` is above 0, that size (else not empty); in a folder a file of at
// least one byte and, when `size` is above 0, that size.
bool member_ok(const checked_copy* w, const char* name, long long size)
{
    if (w->archive)
        return util_zip_listing_has_entry(w->members, name, size > 0 ? size : 0) != 0;
    long long found = util_file_size(in_folder(w->destination, name).c_str());
    return size > 0 ? found == size : found >= 1;
}

// A folder member compared with the server's file by size and content.
bool same_file(const checked_copy* w, const char* name, const char* fetched, const char* sha1)
{
    std::string path = in_folder(w->destination, name);
    if (!util_same_size(path.c_str(), fetched))
        return false;
    char found[41] = "";
    return util_sha1_file_hex(path.c_str(), found) > 0 && strcmp(found, sha1) == 0;
}

bool measurements_ok(const checked_copy* w, const char* file_base)
{
    for (int p = 0; p < w->phases; p++) {
        char name[300];
        snprintf(name, sizeof name, "%s_%02d_measurements.txt", file_base, p);
        if (!member_ok(w, name, 0))
            return false;
    }
    return true;
}

int check_spec(session_info* session, const checked_copy* w, const volume_record& server,
               const volume_record& target)
{
    char path[SHEET_PATH_SIZE] = "";
    pending_copy_release done{path};
    volume_get__file_by_id(session, server.volume_id, -1, server.spec_file_id, server.spec_sha1,
                           path, sizeof path, nullptr, 0, w->quiet, 0, 0, nullptr, w->parent);
    if (!path[0])
        return fail(session, __LINE__, "volume_zad_copy__server_to_zad: volume_get__file_by_id failed");
    bool ok = w->archive ? member_ok(w, target.file_base, util_file_size(path))
                         : same_file(w, target.file_base, path, server.spec_sha1);
    if (!ok)
        return fail(session, __LINE__, "volume_zad_copy__server_to_zad: verify_file_in_zip failed");
    return 1;
}

int check_plans(session_info* session, const checked_copy* w, const volume_record& server,
                const volume_record& target)
{
    sheet_record* sheets = nullptr;
    int count = 0;
    if (!get_server_sheets(session, server.volume_id, &sheets, &count,
                           w->quiet ? nullptr : w->parent))
        return fail(session, __LINE__, "volume_zad_copy__server_to_zad: get_server_sheets failed");
    std::unique_ptr<sheet_record, void (*)(void*)> owned(sheets, free);
    // Sheet k of this listing is checked against target sheet k: a listing
    // of another length is not the project that was copied.
    if (count != target.sheet_count)
        return fail(session, __LINE__, "volume_zad_copy__server_to_zad: verify_file_in_zip failed");
    for (int k = 0; k < count; k++) {
        zad_copy__keepalive_or_yield(w->pace);
        const sheet_record& sheet = sheets[k];
        char path[SHEET_PATH_SIZE] = "";
        pending_copy_release done{path};
        volume_get__file_by_id(session, server.volume_id, sheet.sheet_id, sheet.file_id, sheet.sha1,
                               path, sizeof path, nullptr, 0, w->quiet, 0, 0, nullptr, w->parent);
        if (!path[0])
            return fail(session, __LINE__, "volume_zad_copy__server_to_zad: get_file_by_id failed");
        const sheet_record& written = target.sheets[k];
        bool ok = w->archive ? member_ok(w, written.file_name, written.member_size)
                             : same_file(w, written.file_name, path, sheet.sha1);
        if (!ok)
            return fail(session, __LINE__, "volume_zad_copy__server_to_zad: verify_file_in_zip failed");
    }
    return 1;
}

// "project.xml" reads and lists as many volumes as were copied.
bool project_xml_ok(const checked_copy* w)
{
    if (!member_ok(w, "project.xml", 0))
        return false;
    std::unique_ptr<wxXmlDocument> document(w->archive ? load_zipped_zad_xml(nullptr, w->destination)
                                                       : volume_zad__load_folder_xml(w->destination));
    if (!document)
        return false;
    int count = 0, capacity = 0;
    volume_record* volumes = nullptr;
    int ok = volume_zad__read_volume_list(document.get(), &count, &capacity, &volumes);
    bool same = ok && count == w->volume_count;
    volume_aux__free_volumes(&count, &volumes);
    return same;
}

} // namespace

int volume_zad_copy__verify(session_info* session, const zad_copy_written* written)
{
    checked_copy copy;
    static_cast<zad_copy_written&>(copy) = *written;
    if (copy.archive && !util_wx_zip_read_listing(copy.destination, &copy.members))
        return fail(session, __LINE__, "volume_zad_copy_server_to_zad: verify_file_in_zip failed");
    const checked_copy* w = &copy;
    for (int i = 0; i < w->volume_count; i++) {
        zad_copy__keepalive_or_yield(w->pace);
        const volume_record& server = w->server_volumes[i];
        const volume_record& target = w->target[i];
        if (!(server.spec ? check_spec(session, w, server, target)
                          : check_plans(session, w, server, target)))
            return 0;
        // Measurement files of specification volumes are checked too: the
        // project's readers look for them under the PDF's member name.
        if (!measurements_ok(w, target.file_base))
            return fail(session, __LINE__, "volume_zad_copy_server_to_zad: verify_file_in_zip failed");
    }
    if (!project_xml_ok(w))
        return fail(session, __LINE__, "volume_zad_copy_server_to_zad: verify_file_in_zip failed");
    if (w->archive && !zip_archive_is_whole(w->destination, nullptr))
        return fail(session, __LINE__, "volume_zad_copy_server_to_zad: verify_file_in_zip failed");
    return 1;
}
