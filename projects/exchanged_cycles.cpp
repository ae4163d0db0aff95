// Cycles of folder file names turned by exchanges.
#include "projects/exchanged_cycles.h"

#include "core/util_file.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>

namespace {

// The size of the regular file `name` in the folder open on `at`; -1 when
// there is none.
long long size_at(int at, const std::string& name)
{
    struct stat info;
    if (fstatat(at, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode))
        return -1;
    return (long long)info.st_size;
}

bool exists_at(int at, const std::string& name)
{
    struct stat info;
    return fstatat(at, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
}

// The rest of a cycle whose last file has come to names[moving], on a file
// system that cannot exchange names: that file aside, the files before it
// one place on, and the aside file to names[0] (moving + 1 renames, each
// refusing to replace a file). Each state on the way is one that the
// exchanges pass through once the aside file is settled.
int turn_through_aside(int at, const exchanged_cycle& cycle, size_t moving, const char* aside_suffix)
{
    const std::string aside = cycle.names[moving] + aside_suffix;
    if (!util_rename_new_at(at, aside.c_str(), cycle.names[moving].c_str()))
        return 0;
    for (size_t i = moving; i > 0; i--)
        if (!util_rename_new_at(at, cycle.names[i].c_str(), cycle.names[i - 1].c_str()))
            return 0;
    return util_rename_new_at(at, cycle.names[0].c_str(), aside.c_str());
}

// The sizes the cycle's names show after its first `steps` exchanges.
// Step s exchanges names[k - s] and names[k - s - 1], so after t steps the
// names before k - 1 - t still hold their own files, that one holds the
// last name's file and each name after it its predecessor's.
std::vector<long long> sizes_after(const exchanged_cycle& cycle, size_t steps)
{
    const size_t k = cycle.sizes.size();
    const size_t moving = k - 1 - steps;
    std::vector<long long> sizes(k);
    for (size_t i = 0; i < k; i++)
        sizes[i] = i < moving ? cycle.sizes[i] : i == moving ? cycle.sizes[k - 1] : cycle.sizes[i - 1];
    return sizes;
}

// Puts right a turn through an aside name that was cut short: the aside
// file goes back to its own name while that is free, else on to the one
// name of the cycle that is free. False when the folder is not so.
bool settle_aside(int at, const exchanged_cycle& cycle, const char* aside_suffix)
{
    for (const std::string& name : cycle.names) {
        const std::string aside = name + aside_suffix;
        if (!exists_at(at, aside))
            continue;
        const std::string* free_name = nullptr;
        for (const std::string& other : cycle.names)
            if (!exists_at(at, other)) {
                if (free_name)
                    return false;
                free_name = &other;
            }
        if (!free_name || !util_rename_new_at(at, free_name->c_str(), aside.c_str()))
            return false;
    }
    return true;
}

} // namespace

bool cycle_sizes_tell_files_apart(const std::vector<long long>& sizes)
{
    std::set<long long> seen;
    for (long long size : sizes)
        if (size < 0 || (size > 0 && !seen.insert(size).second))
            return false;
    return sizes.size() >= 2;
}

int turn_exchanged_cycle(int at, const exchanged_cycle& cycle, bool fresh, const char* aside_suffix)
{
    const size_t k = cycle.names.size();
    if (k < 2 || cycle.sizes.size() != k)
        return 0;
    size_t done = 0;
    if (!fresh) {
        if (!settle_aside(at, cycle, aside_suffix))
            return 0;
        std::vector<long long> seen(k);
        for (size_t i = 0; i < k; i++)
            seen[i] = size_at(at, cycle.names[i]);
        // Files told apart by their sizes (empty ones being alike) make the
        // first state that shows these sizes the state the files are in.
        while (done < k && sizes_after(cycle, done) != seen)
            done++;
        if (done == k)
            return 0;
    }
    for (size_t step = done + 1; step < k; step++) {
        const size_t moving = k - step; // where the last name's file is now
        if (renameat2(at, cycle.names[moving].c_str(), at, cycle.names[moving - 1].c_str(),
                      RENAME_EXCHANGE) == 0)
            continue;
        // Network and user-space file systems refuse the flag in one of
        // these words; any other error is the folder's own.
        if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
            return 0;
        return turn_through_aside(at, cycle, moving, aside_suffix);
    }
    return 1;
}
