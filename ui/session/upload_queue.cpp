// The upload queue file and its data copies (upload_queue.h).
#include "ui/session/upload_queue.h"

#include "volume/upload_queue_calls.h"

#include "core/records/session_info.h"
#include "core/util_file.h"
#include "core/util_file_replace.h"
#include "core/util_string.h"

#include <wx/fileconf.h>
#include <wx/intl.h>
#include <wx/mstream.h>
#include <wx/sstream.h>
#include <wx/wfstream.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The copies upload__find_pending_path handed out and no caller released.
std::mutex pending_mutex;
std::vector<std::string>& pending_copies()
{
    static std::vector<std::string> paths;
    return paths;
}

// Deletes a copy and the reduced copies a sheet load may have written
// beside it.
void delete_pending_copy(const std::string& path)
{
    for (const char* suffix : {"", ".50", ".25"})
        util_unlink((path + suffix).c_str());
}

// Entry numbers above this are damage, not a long-lived queue.
const long ENTRY_NUMBER_MAX = 99999999;
// A stale data copy that will not go away after this many attempts makes
// the add fail rather than hold the GUI thread.
const int STALE_COPY_ATTEMPTS = 4;
const int STALE_COPY_WAIT_MS = 500;

// Every change of the queue file and its data copies happens under this
// lock, whichever thread makes it.
std::recursive_mutex& queue_lock()
{
    static std::recursive_mutex lock;
    return lock;
}

void real_sleep(int milliseconds)
{
    usleep((useconds_t)milliseconds * 1000);
}

upload_sleep_function sleep_function = real_sleep;

bool exists(const std::string& path)
{
    return util_file_size(path.c_str()) >= 0;
}

// The queue file last read or written in this process, parsed. The queue
// is read again for every file added and for every state an upload passes
// through, and parsing the whole file each time made a long queue
// quadratic. The parse is reused only for exactly the bytes it was made
// from, so a file changed by anyone else is read afresh. Guarded by
// queue_lock().
struct parsed_queue {
    std::string path;
    std::string bytes;
    std::unique_ptr<wxFileConfig> config;
};

parsed_queue& last_parsed()
{
    static parsed_queue kept;
    return kept;
}

std::unique_ptr<wxFileConfig> parse(const std::string& bytes)
{
    wxMemoryInputStream in(bytes.data(), bytes.size());
    return std::unique_ptr<wxFileConfig>(new wxFileConfig(in, wxConvUTF8));
}

// The queue file in memory for the length of one operation, under
// queue_lock(). Changes go through edit() and reach the disk by save().
struct queue_file {
    std::string path;
    bool present = false;   // the file existed when read
    bool readable = true;   // false when it existed but could not be read

    explicit queue_file(const char* folder) : path(upload__queue_file(folder))
    {
        present = exists(path);
        if (present && !read_bytes())
            readable = false;
        parsed_queue& kept = last_parsed();
        if (kept.config && kept.path == path && kept.bytes == bytes) {
            config = std::move(kept.config);
        } else {
            config = parse(bytes);
        }
    }

    // Hands the parse back for the next operation when it still matches
    // the file's bytes: unchanged, or changed and saved.
    ~queue_file()
    {
        if (edited && !saved)
            return;
        parsed_queue& kept = last_parsed();
        kept.path = path;
        kept.bytes.swap(bytes);
        kept.config = std::move(config);
    }

    const wxFileConfig& look() const { return *config; }

    // The parse, to change; save() writes the change.
    wxFileConfig* edit()
    {
        edited = true;
        return config.get();
    }

    // Moves the current group of the parse (reading only).
    void set_path(const wxString& group) { config->SetPath(group); }

    // Writes the file back whole: beside it, flushed, renamed over it.
    bool save()
    {
        wxString text;
        wxStringOutputStream out(&text);
        if (!config->Save(out, wxConvUTF8))
            return false;
        wxScopedCharBuffer written = text.utf8_str();
        util_replacement file;
        if (!util_replace_open(path.c_str(), 0600, &file))
            return false;
        const char* data = written.data();
        size_t left = written.length();
        bool ok = true;
        while (ok && left > 0) {
            ssize_t n = write(file.fd, data, left);
            if (n < 0 && errno == EINTR)
                continue;
            ok = n > 0;
            if (ok) {
                data += n;
                left -= (size_t)n;
            }
        }
        if (util_replace_finish(&file, path.c_str(), ok ? 1 : 0) != 1)
            return false;
        bytes.assign(written.data(), written.length());
        saved = true;
        return true;
    }

    long read_long(const wxString& key, long fallback) const
    {
        long value = fallback;
        if (!config->Read(key, &value))
            return fallback;
        return value;
    }

    std::string read_text(const wxString& key, const char* fallback) const
    {
        wxString value;
        if (!config->Read(key, &value))
            return fallback;
        return std::string(value.utf8_str());
    }

    int32_t highest() const
    {
        long value = read_long("/highest", 0);
        return value < 0 || value > ENTRY_NUMBER_MAX ? 0 : (int32_t)value;
    }

private:
    // The file's bytes; false when it could not be read.
    bool read_bytes()
    {
        FILE* in = fopen(path.c_str(), "rb");
        if (!in)
            return false;
        char block[65536];
        size_t count;
        while ((count = fread(block, 1, sizeof block, in)) > 0)
            bytes.append(block, count);
        bool ok = !ferror(in);
        fclose(in);
        if (!ok)
            bytes.clear();
        return ok;
    }

    std::string bytes;                     // what the parse was made from
    std::unique_ptr<wxFileConfig> config;
    bool edited = false;
    bool saved = false;
};

wxString group_of(int n)
{
    return wxString::Format("/entry/%d/", n);
}

// Parses a group name that must be a whole entry number.
bool entry_number(const wxString& name, long* n)
{
    if (name.empty() || name.length() > 8)
        return false;
    for (wxUniChar c : name)
        if (c < '0' || c > '9')
            return false;
    return name.ToLong(n) && *n >= 1 && *n <= ENTRY_NUMBER_MAX;
}

// The numbers of the entry groups, in order, damaged entries included.
std::vector<long> entry_numbers(queue_file& file)
{
    std::vector<long> numbers;
    if (!file.look().HasGroup("/entry"))
        return numbers;
    file.set_path("/entry");
    wxString name;
    long cookie = 0;
    for (bool more = file.look().GetFirstGroup(name, cookie); more;
         more = file.look().GetNextGroup(name, cookie)) {
        long n = 0;
        if (entry_number(name, &n))
            numbers.push_back(n);
    }
    file.set_path("/");
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

void read_entries(queue_file& file, std::vector<upload_queue_entry>* entries)
{
    entries->clear();
    std::vector<long> numbers = entry_numbers(file);
    for (long n : numbers) {
        wxString group = group_of((int)n);
        upload_queue_entry entry;
        entry.n = (int32_t)n;
        long file_id = file.read_long(group + "file_id", 0);
        long size = file.read_long(group + "size", 0);
        if (file_id <= 0 || file_id > INT32_MAX || size < 0 || size > INT32_MAX)
            continue;
        entry.file_id = (int32_t)file_id;
        entry.size = (int32_t)size;
        entry.volume_id = (int32_t)file.read_long(group + "volume_id", 0);
        entry.sheet_id = (int32_t)file.read_long(group + "sheet_id", 0);
        entry.state = file.read_text(group + "last_checked_status", "waiting");
        entry.server = file.read_text(group + "server", "");
        entry.account = file.read_text(group + "account", "");
        entries->push_back(entry);
    }
}

// The highest number in use: "/highest" or, when the file was damaged,
// the highest group present, a damaged one too (a new entry must never
// land in a group that still holds another's keys).
int32_t last_number(queue_file& file)
{
    std::vector<long> numbers = entry_numbers(file);
    int32_t highest = file.highest();
    if (!numbers.empty())
        highest = std::max(highest, (int32_t)numbers.back());
    return highest;
}

bool owned_by(const upload_queue_entry& entry, const request_context* owner)
{
    if (!owner)
        return true;
    if (!entry.server.empty() && entry.server != owner->server_origin)
        return false;
    if (!entry.account.empty() && entry.account != (owner->user_name ? owner->user_name : ""))
        return false;
    return true;
}

// Flushes a file's contents to disk. True on success.
bool sync_file(const std::string& path)
{
    int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0)
        return false;
    bool ok = fsync(fd) == 0;
    close(fd);
    return ok && util_sync_folder_of(path.c_str());
}

// Moves `source` to `target`: a rename, or across file systems a copy
// (flushed) and then the deletion of the source.
bool move_file(const char* source, const char* target)
{
    if (rename(source, target) == 0)
        return sync_file(target);
    if (errno != EXDEV)
        return false;
    if (!util_copy_file(target, source))
        return false;
    util_unlink(source);
    return true;
}

void delete_data_copies(const std::string& path)
{
    for (const char* suffix : {"", ".25", ".50"}) {
        std::string file = path + suffix;
        if (exists(file))
            util_unlink(file.c_str());
    }
}

} // namespace

std::string upload__data_path(const char* queue_folder, int n)
{
    char name[40];
    snprintf(name, sizeof name, "upload_%d.data", n);
    return std::string(queue_folder ? queue_folder : "") + name;
}

std::string upload__queue_file(const char* queue_folder)
{
    return std::string(queue_folder ? queue_folder : "") + "upload_input.txt";
}

void upload__set_sleep(upload_sleep_function sleep)
{
    sleep_function = sleep ? sleep : real_sleep;
}

bool upload__read_entries(const char* queue_folder, std::vector<upload_queue_entry>* entries,
                          int32_t* highest)
{
    std::lock_guard<std::recursive_mutex> guard(queue_lock());
    queue_file file(queue_folder);
    read_entries(file, entries);
    if (highest)
        *highest = file.highest();
    return file.readable;
}

bool upload__add_file(session_info* session, int copy, const char* source, int file_id,
                      int volume_id, int sheet_id, int size)
{
    if (!session || !source || !*source || file_id <= 0 || !session->queue_path[0])
        return false;
    long long source_size = util_file_size(source);
    if (source_size <= 0 || source_size > INT32_MAX)
        return false;
    std::lock_guard<std::recursive_mutex> guard(queue_lock());
    queue_file file(session->queue_path);
    if (!file.readable)
        return false;
    int32_t last = last_number(file);
    if (last >= ENTRY_NUMBER_MAX)
        return false;
    int n = last + 1;
    std::string data_path = upload__data_path(session->queue_path, n);

    if (copy) {
        if (!util_copy_file(data_path.c_str(), source))
            return false;
    } else {
        // A stale copy of that number is left from an earlier queue file.
        for (int attempt = 0; exists(data_path); attempt++) {
            if (attempt == STALE_COPY_ATTEMPTS)
                return false;
            util_unlink(data_path.c_str());
            if (exists(data_path))
                sleep_function(STALE_COPY_WAIT_MS);
        }
        if (!move_file(source, data_path.c_str()))
            return false;
    }
    for (const char* suffix : {".25", ".50"}) {
        std::string old = data_path + suffix;
        if (exists(old))
            util_unlink(old.c_str());
    }

    wxString group = group_of(n);
    wxFileConfig* config = file.edit();
    config->Write(group + "path", wxString::FromUTF8(data_path.c_str()));
    config->Write(group + "file_id", (long)file_id);
    config->Write(group + "size", (long)size);
    config->Write(group + "volume_id", (long)volume_id);
    config->Write(group + "sheet_id", (long)sheet_id);
    config->Write(group + "server", wxString::FromUTF8(session->server_origin));
    config->Write(group + "account",
                  wxString::FromUTF8(session->user_name ? session->user_name : ""));
    config->Write("/highest", (long)n);
    if (file.save())
        return true;
    // No entry names the copy: put the file back where the caller had it.
    if (!copy)
        move_file(data_path.c_str(), source);
    else
        util_unlink(data_path.c_str());
    return false;
}

bool upload__find_pending_path(session_info* session, int file_id, char* destination, int size)
{
    if (!session || !destination || size <= 0 || file_id <= 0)
        return false;
    std::string data_path;
    {
        std::lock_guard<std::recursive_mutex> guard(queue_lock());
        std::vector<upload_queue_entry> entries;
        queue_file file(session->queue_path);
        read_entries(file, &entries);
        for (const upload_queue_entry& entry : entries) {
            if (entry.file_id == file_id) {
                data_path = upload__data_path(session->queue_path, entry.n);
                break;
            }
        }
    }
    if (data_path.empty() || !exists(data_path))
        return false;
    const char* tmp = getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/kendavor-pending-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back(0);
    int fd = mkstemp(name.data());
    if (fd < 0)
        return false;
    close(fd);
    std::string temp = name.data();
    // The upload pass may delete the data copy while it is copied: a copy
    // counts only when it is whole and the data copy is still that size.
    bool ok = util_copy_file(temp.c_str(), data_path.c_str()) &&
              util_file_size(temp.c_str()) == util_file_size(data_path.c_str()) &&
              (int)temp.size() < size;
    if (!ok) {
        util_unlink(temp.c_str());
        return false;
    }
    util_strncpy(destination, temp.c_str(), size);
    std::lock_guard<std::mutex> hold(pending_mutex);
    pending_copies().push_back(temp);
    return true;
}

void upload__release_pending_path(const char* path)
{
    if (!path || !path[0])
        return;
    std::lock_guard<std::mutex> hold(pending_mutex);
    std::vector<std::string>& copies = pending_copies();
    auto found = std::find(copies.begin(), copies.end(), path);
    if (found == copies.end())
        return;
    delete_pending_copy(*found);
    copies.erase(found);
}

void upload__release_pending_paths()
{
    std::lock_guard<std::mutex> hold(pending_mutex);
    for (const std::string& path : pending_copies())
        delete_pending_copy(path);
    pending_copies().clear();
}

int upload__find_entry_by_state(const char* queue_folder, const char* state,
                                const request_context* owner, int* file_id, std::string* path)
{
    std::lock_guard<std::recursive_mutex> guard(queue_lock());
    std::vector<upload_queue_entry> entries;
    queue_file file(queue_folder);
    read_entries(file, &entries);
    for (const upload_queue_entry& entry : entries) {
        if (entry.state != state || !owned_by(entry, owner))
            continue;
        if (file_id)
            *file_id = entry.file_id;
        if (path)
            *path = upload__data_path(queue_folder, entry.n);
        return entry.n;
    }
    return -1;
}

void upload__set_entry_status(const char* queue_folder, const char* state, int n)
{
    if (n < 1 || n > ENTRY_NUMBER_MAX)
        return;
    std::lock_guard<std::recursive_mutex> guard(queue_lock());
    queue_file file(queue_folder);
    if (!file.readable)
        return;
    if (file.highest() < n)
        file.edit()->Write("/highest", (long)n);
    file.edit()->Write(group_of(n) + "last_checked_status", wxString::FromUTF8(state));
    file.save();
}

void upload__remove_entry(const char* queue_folder, int n)
{
    if (n < 1 || n > ENTRY_NUMBER_MAX)
        return;
    std::lock_guard<std::recursive_mutex> guard(queue_lock());
    delete_data_copies(upload__data_path(queue_folder, n));
    queue_file file(queue_folder);
    if (!file.present || !file.readable)
        return;
    wxString group = wxString::Format("/entry/%d", n);
    if (!file.look().HasGroup(group))
        return;
    file.edit()->DeleteGroup(group);
    file.save();
}

bool upload__delete_if_empty(const char* queue_folder)
{
    std::lock_guard<std::recursive_mutex> guard(queue_lock());
    queue_file file(queue_folder);
    if (!file.present)
        return true;
    std::vector<upload_queue_entry> entries;
    read_entries(file, &entries);
    if (!entries.empty() || !file.readable)
        return false;
    return util_unlink(file.path.c_str()) == 1;
}

int upload__queue_summary(const char* queue_folder, std::string* text)
{
    if (text)
        text->clear();
    std::lock_guard<std::recursive_mutex> guard(queue_lock());
    queue_file file(queue_folder);
    if (!file.present)
        return 0;
    std::vector<upload_queue_entry> entries;
    read_entries(file, &entries);
    if (entries.empty())
        return 0;
    double megabytes = 0.0;
    for (const upload_queue_entry& entry : entries)
        megabytes += (double)entry.size / 1000000.0;
    int count = (int)entries.size();
    if (text) {
        wxString line = wxString::Format(wxGetTranslation("Upload: %d files, %.01f MB"), count,
                                         megabytes);
        *text = std::string(line.utf8_str());
    }
    return count;
}

bool upload__keep_aside(const char* queue_folder, int n, int file_id)
{
    std::lock_guard<std::recursive_mutex> guard(queue_lock());
    std::string data_path = upload__data_path(queue_folder, n);
    if (!exists(data_path))
        return false;
    char name[64];
    snprintf(name, sizeof name, "kept_%d_%d.data", n, file_id);
    std::string target = std::string(queue_folder) + name;
    return util_rename_replace(target.c_str(), data_path.c_str()) == 1 &&
           util_sync_folder_of(target.c_str());
}
