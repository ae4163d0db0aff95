// A batch of new documents committed to A.newfiles (newfiles_batch.h).
#include "projects/newfiles_batch.h"

#include "core/records/session_info.h"
#include "core/util_file.h"
#include "core/wx/util_wx_file_stream.h"
#include "projects/add_documents.h"
#include "projects/local_store.h"
#include "projects/project_housekeeping.h"
#include "projects/zip_append.h"
#include "projects/zip_directory.h"
#include "projects/zip_member.h"
#include "projects/zip_tail_repair.h"
#include "volume/zad_side_files.h"

#include <fcntl.h>
#include <memory>
#include <unistd.h>
#include <wx/log.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

namespace {

// The member names of A.newfiles when it is in the plain form.
bool plain_names(const std::string& newfiles, std::vector<std::string>* names)
{
    int fd = open(newfiles.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    zip_directory directory;
    bool plain = zip_directory_read(fd, &directory) == ZIP_PLAIN_OK;
    close(fd);
    if (!plain)
        return false;
    names->clear();
    for (const zip_listed_member& m : directory.members)
        names->push_back(m.name);
    return true;
}

// Closes the batch's writer (the zip stream owns the file stream under
// it). True when every byte went in.
bool close_writer(newfiles_batch* batch)
{
    if (!batch->zip)
        return false;
    wxLogNull quiet;
    bool closed = batch->zip->Close();
    delete batch->zip;
    batch->zip = nullptr;
    return closed;
}

// The members of the appending batch put into a whole new A.newfiles
// written the toolkit's way, for an A.newfiles or a batch the in-place
// append does not take.
int commit_by_rewrite(session_info* session, const char* batch_path)
{
    std::vector<std::string> names;
    wxZipOutputStream* zip = volume_zad__open_newfiles(session, &names);
    if (!zip)
        return 0;
    std::unique_ptr<wxZipInputStream> reader(zip_open_reader(batch_path));
    bool ok = reader != nullptr;
    {
        wxLogNull quiet;
        while (ok) {
            wxZipEntry* entry = reader->GetNextEntry();
            if (!entry)
                break;
            ok = zip->CopyEntry(entry, *reader) && zip->IsOk();
        }
        if (ok && reader->GetLastError() != wxSTREAM_EOF && reader->GetLastError() != wxSTREAM_NO_ERROR)
            ok = false;
    }
    if (ok)
        return volume_zad__commit_newfiles(session, &zip, nullptr);
    {
        wxLogNull quiet;
        delete zip;
    }
    util_unlink(volume_zad__side_path(session->project.path, ".newfiles_tmp").c_str());
    return 0;
}

} // namespace

bool newfiles_batch_open(session_info* session, std::vector<std::string>* names, newfiles_batch* batch)
{
    *batch = newfiles_batch();
    names->clear();
    std::string newfiles = volume_zad__side_path(session->project.path, ".newfiles");
    // An append that failed in its last writes may have left A.newfiles
    // without its end record: closed again, its members are kept.
    if (!newfiles.empty() && volume_zad__exists(newfiles))
        zip_tail_repair(newfiles.c_str());
    if (newfiles.empty() || !volume_zad__exists(newfiles) || !plain_names(newfiles, names)) {
        batch->zip = volume_zad__open_newfiles(session, names);
        return batch->zip != nullptr;
    }
    if (!volume_aux__ensure_editing_copy(session) || !util_replace_open(newfiles.c_str(), 0644, &batch->temp))
        return false;
    batch->appending = true;
    close(batch->temp.fd);
    batch->temp.fd = -1;
    wxLogNull quiet;
    wxFFileOutputStream* file = util_wx_write_stream(batch->temp.temp_path).release();
    if (!file || !file->IsOk()) {
        delete file;
        newfiles_batch_discard(session, batch);
        return false;
    }
    batch->zip = new wxZipOutputStream(file, -1, wxConvUTF8);
    return true;
}

int newfiles_batch_commit(session_info* session, newfiles_batch* batch)
{
    if (!batch->appending)
        return volume_zad__commit_newfiles(session, &batch->zip, nullptr);
    std::string newfiles = volume_zad__side_path(session->project.path, ".newfiles");
    int result = ZIP_PLAIN_DAMAGED;
    if (close_writer(batch)) {
        result = zip_append_archive(newfiles.c_str(), batch->temp.temp_path, PROJECT_MEMBER_MAX_BYTES);
        if (result == ZIP_PLAIN_OTHER)
            result = commit_by_rewrite(session, batch->temp.temp_path) ? ZIP_PLAIN_OK : ZIP_PLAIN_DAMAGED;
    }
    newfiles_batch_discard(session, batch);
    if (result != ZIP_PLAIN_OK)
        return 0;
    session->changed = 1;
    return 1;
}

void newfiles_batch_discard(session_info* session, newfiles_batch* batch)
{
    if (batch->appending) {
        if (batch->zip) {
            wxLogNull quiet;
            delete batch->zip;
        }
        util_replace_finish(&batch->temp, nullptr, 0);
        *batch = newfiles_batch();
        return;
    }
    if (!batch->zip)
        return;
    {
        wxLogNull quiet;
        delete batch->zip;
        batch->zip = nullptr;
    }
    util_unlink(volume_zad__side_path(session->project.path, ".newfiles_tmp").c_str());
}
