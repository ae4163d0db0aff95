// The table of cache folder locks.
#include "imaging/file_cache_lock.h"

#include <map>
#include <memory>
#include <string>

// Finds or creates the folder's mutex in a process-wide map; the map's own mutex guards just that
// lookup, and locking the returned mutex is left to the caller.
std::recursive_mutex& file_cache_lock__for_folder(const char* folder)
{
    static std::mutex table_lock;
    static std::map<std::string, std::unique_ptr<std::recursive_mutex>> locks;
    std::lock_guard<std::mutex> guard(table_lock);
    std::unique_ptr<std::recursive_mutex>& slot = locks[folder ? folder : ""];
    if (!slot)
        slot.reset(new std::recursive_mutex);
    return *slot;
}
