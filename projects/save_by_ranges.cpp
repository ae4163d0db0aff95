// The full save by ranges (save_by_ranges.h).
#include "projects/save_by_ranges.h"

#include "core/report_log.h"
#include "core/util_file_replace.h"
#include "core/wx/util_wx_file_stream.h"
#include "projects/member_name.h"
#include "projects/project_open.h"
#include "projects/project_save.h"
#include "projects/save_member_sink.h"
#include "projects/zip_member.h"
#include "projects/zip_splice.h"

#include <cstring>
#include <deque>
#include <unistd.h>
#include <wx/log.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

namespace {

// One of the archives the save copies from.
struct plain_source {
    std::string path;
    zip_splice_source archive;
    wxZipInputStream* reader = nullptr; // for renamed documents only
    ~plain_source()
    {
        delete reader;
        zip_splice_close(&archive);
    }
    // Open in the plain form, each member name once (a name looked up must
    // find the member the toolkit's reader would).
    bool open(const std::string& at)
    {
        path = at;
        return zip_splice_open(at.c_str(), &archive) == ZIP_PLAIN_OK &&
               archive.index.size() == archive.directory.members.size();
    }
};

// Members copied into the new archive as they come, except after a member
// made afresh: that one is complete only when the scratch archive is
// closed, so it and everything after it wait for the end.
class range_sink : public member_sink {
public:
    range_sink(plain_source* s, plain_source* n, wxZipOutputStream* scratch, int out_fd)
        : s_(s), n_(n), scratch_(scratch)
    {
        writer_.fd = out_fd;
    }
    int copy_document(int new_file, const char* old_name, const char* name) override
    {
        plain_source* from = new_file ? n_ : s_;
        if (!from || !name || !volume_zad__member_path_safe(name))
            return 0;
        if (!old_name || !old_name[0] || strcmp(old_name, name) == 0) {
            long long position = zip_splice_find(from->archive, name);
            return position >= 0 && place({&from->archive, (size_t)position}) ? 1 : 0;
        }
        if (!volume_zad__copy_zip_entry_renamed(&from->reader, from->path.c_str(), scratch_, old_name, name))
            return 0;
        waiting_.push_back({nullptr, 0});
        return 1;
    }
    int copy_kept(const char* name) override
    {
        long long position = zip_splice_find(s_->archive, name);
        if (position < 0)
            return -1;
        return place({&s_->archive, (size_t)position}) ? 1 : 0;
    }
    wxZipOutputStream* fresh() override
    {
        waiting_.push_back({nullptr, 0});
        return scratch_;
    }
    // Copies the waiting members, the fresh ones from the closed scratch
    // archive, and ends the new archive. -1 when the scratch archive is not
    // in the plain form.
    int finish(const char* scratch_path)
    {
        zip_splice_source scratch;
        if (zip_splice_open(scratch_path, &scratch) != ZIP_PLAIN_OK)
            return -1;
        size_t fresh_count = 0;
        for (const item& i : waiting_)
            fresh_count += i.source ? 0 : 1;
        int ok = fresh_count == scratch.directory.members.size() ? 1 : -1;
        for (size_t k = 0; ok == 1 && !waiting_.empty(); waiting_.pop_front()) {
            const item& i = waiting_.front();
            ok = i.source ? copy(i) : zip_splice_member(&writer_, scratch, k++, PROJECT_MEMBER_MAX_BYTES);
        }
        zip_splice_close(&scratch);
        return ok == 1 && zip_splice_finish(&writer_) ? 1 : ok == -1 ? -1 : 0;
    }
    const std::vector<std::string>& names() const { return writer_.names; }

private:
    struct item {
        const zip_splice_source* source; // null: the next member of the scratch archive
        size_t position;
    };
    bool copy(const item& i) { return zip_splice_member(&writer_, *i.source, i.position, PROJECT_MEMBER_MAX_BYTES); }
    bool place(const item& i)
    {
        if (!waiting_.empty()) {
            waiting_.push_back(i);
            return true;
        }
        return copy(i);
    }

    plain_source* s_;
    plain_source* n_;
    wxZipOutputStream* scratch_;
    zip_splice_writer writer_;
    std::deque<item> waiting_;
};

// A temporary file beside the target, removed unless renamed over it.
struct beside_file {
    util_replacement file{};
    bool open = false;
    ~beside_file()
    {
        if (open)
            util_replace_finish(&file, nullptr, 0);
    }
};

} // namespace

int volume_zad__save_full_by_ranges(const char* target, const std::string& s_path, const std::string& n_path,
                                    const std::function<int(member_sink&)>& fill, const char* log)
{
    plain_source s, n;
    if (!s.open(s_path) || (!n_path.empty() && !n.open(n_path)))
        return -1;
    beside_file out, scratch;
    if (!(out.open = util_replace_open(target, 0644, &out.file)) ||
        !(scratch.open = util_replace_open(target, 0644, &scratch.file)))
        return 0;
    close(scratch.file.fd);
    scratch.file.fd = -1;
    int result = 0;
    {
        wxLogNull quiet;
        std::unique_ptr<wxFFileOutputStream> opened = util_wx_write_stream(scratch.file.temp_path);
        wxFFileOutputStream closed_stream(static_cast<FILE*>(nullptr));
        wxFFileOutputStream& file = opened ? *opened : closed_stream;
        wxZipOutputStream zip(file, -1, wxConvUTF8);
        range_sink sink(&s, n_path.empty() ? nullptr : &n, &zip, out.file.fd);
        int filled = file.IsOk() && fill(sink);
        if (!zip.Close())
            filled = 0;
        if (!file.Close()) {
            filled = 0;
            // A failed last flush leaves the toolkit's handle set: its
            // destructor would close the freed stream again.
            file.GetFile()->Detach();
        }
        result = filled ? sink.finish(scratch.file.temp_path) : 0;
        if (result == 1 && !volume_zad__archive_lists_a_full_save(out.file.temp_path, sink.names())) {
            report__log(log, "volume_zad", __LINE__, 7, "save: written archive does not read back", target);
            result = 0;
        }
    }
    if (result != 1)
        return result;
    out.open = false;
    if (!util_replace_finish(&out.file, target, 1))
        return 0;
    util_sync_folder_of(target);
    return 1;
}
