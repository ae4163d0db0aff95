// Batches of dated disk cache work: the held day indexes of each folder and
// the new files that wait for one flush to disk.
#include "imaging/file_cache_batch.h"

#include "core/util_file.h"
#include "imaging/file_cache_index.h"
#include "imaging/file_cache_lock.h"

#include <fcntl.h>
#include <map>
#include <mutex>
#include <set>
#include <unistd.h>
#include <vector>

namespace {

// A day index as the batch holds it.
struct held_day {
    file_cache_index index;
    int disk_top = 0;      // highest entry number the file on disk may name
    bool changed = false;  // to be written at the flush
};

struct folder_batch {
    int depth = 0;
    bool failed = false;                   // a flush of this batch left something unwritten
    std::map<std::string, held_day> days;  // by day stamp
    std::vector<std::string> waiting;      // new files not flushed yet, in order written
    std::set<std::string> waiting_set;
};

std::mutex table_lock;
std::map<std::string, folder_batch> table;  // entries are never erased: pointers stay valid

folder_batch* batch_of(const char* folder, bool create)
{
    std::lock_guard<std::mutex> guard(table_lock);
    std::string key = folder ? folder : "";
    auto it = table.find(key);
    if (it == table.end()) {
        if (!create)
            return nullptr;
        it = table.emplace(key, folder_batch()).first;
    }
    return &it->second;
}

folder_batch* open_batch(const char* folder)
{
    folder_batch* batch = folder ? batch_of(folder, false) : nullptr;
    return batch && batch->depth > 0 ? batch : nullptr;
}

int highest_number(const file_cache_index& index)
{
    int top = index.next_index - 1;
    for (const file_cache_index_entry& entry : index.entries) {
        if (entry.number > top)
            top = entry.number;
    }
    return top;
}

// Flushes one file to disk; a file that is gone needs nothing.
bool flush_file(const std::string& path)
{
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return util_file_size(path.c_str()) < 0;
    bool ok = fdatasync(fd) == 0;
    close(fd);
    return ok;
}

int flush_batch(const char* folder, folder_batch* batch)
{
    bool synced = true;
    for (const std::string& path : batch->waiting)
        synced = flush_file(path) && synced;
    int ok = synced ? 1 : 0;
    // Newest day first: an entry that moved to today is written there
    // before its old day loses it.
    if (synced) {
        for (auto it = batch->days.rbegin(); it != batch->days.rend(); ++it) {
            if (it->second.changed &&
                !file_cache_index__write(file_cache_index__path(folder, it->first.c_str()).c_str(),
                                         &it->second.index))
                ok = 0;
        }
    }
    batch->days.clear();
    batch->waiting.clear();
    batch->waiting_set.clear();
    if (!ok)
        batch->failed = true;
    return ok;
}

}  // namespace

void file_cache_batch__begin(const char* folder)
{
    if (!folder || !*folder)
        return;
    std::lock_guard<std::recursive_mutex> guard(file_cache_lock__for_folder(folder));
    folder_batch* batch = batch_of(folder, true);
    batch->depth++;
}

int file_cache_batch__end(const char* folder)
{
    if (!folder || !*folder)
        return 1;
    std::lock_guard<std::recursive_mutex> guard(file_cache_lock__for_folder(folder));
    folder_batch* batch = open_batch(folder);
    if (!batch)
        return 1;
    if (--batch->depth > 0)
        return 1;
    // A flush made before the end (a full batch, a clean-up) that failed
    // counts too.
    flush_batch(folder, batch);
    const int ok = batch->failed ? 0 : 1;
    batch->failed = false;
    return ok;
}

bool file_cache_batch__open(const char* folder)
{
    return open_batch(folder) != nullptr;
}

file_cache_index* file_cache_batch__index(const char* folder, const char* day)
{
    folder_batch* batch = open_batch(folder);
    if (!batch || !day)
        return nullptr;
    auto it = batch->days.find(day);
    if (it == batch->days.end()) {
        it = batch->days.emplace(day, held_day()).first;
        file_cache_index__read(file_cache_index__path(folder, day).c_str(), &it->second.index);
        it->second.disk_top = highest_number(it->second.index);
    }
    return &it->second.index;
}

void file_cache_batch__changed(const char* folder, const char* day)
{
    folder_batch* batch = open_batch(folder);
    if (!batch || !day)
        return;
    auto it = batch->days.find(day);
    if (it != batch->days.end())
        it->second.changed = true;
}

bool file_cache_batch__on_disk(const char* folder, const char* day, int number)
{
    folder_batch* batch = open_batch(folder);
    if (!batch || !day)
        return true;
    auto it = batch->days.find(day);
    return it == batch->days.end() || number <= it->second.disk_top;
}

void file_cache_batch__defer_sync(const char* folder, const std::string& path)
{
    folder_batch* batch = open_batch(folder);
    if (batch && batch->waiting_set.insert(path).second)
        batch->waiting.push_back(path);
}

bool file_cache_batch__waiting(const char* folder, const std::string& path)
{
    folder_batch* batch = open_batch(folder);
    return batch && batch->waiting_set.count(path) > 0;
}

int file_cache_batch__flush(const char* folder)
{
    folder_batch* batch = open_batch(folder);
    return batch ? flush_batch(folder, batch) : 1;
}

void file_cache_batch__flush_if_full(const char* folder)
{
    folder_batch* batch = open_batch(folder);
    if (batch && batch->waiting.size() >= FILE_CACHE_BATCH_FILES)
        flush_batch(folder, batch);
}
