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

// Exchanges the files of names `x` and `y`; where the file system refuses
// the exchange, the same through x's aside name in three renames, each of
// which refuses to replace a file.
int exchange(int at, const std::string& x, const std::string& y, const char* aside_suffix)
{
    if (renameat2(at, x.c_str(), at, y.c_str(), RENAME_EXCHANGE) == 0)
        return 1;
    if (errno != EINVAL && errno != ENOSYS)
        return 0;
    const std::string aside = x + aside_suffix;
    return util_rename_new_at(at, aside.c_str(), x.c_str()) &&
           util_rename_new_at(at, x.c_str(), y.c_str()) &&
           util_rename_new_at(at, y.c_str(), aside.c_str());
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

// Puts right an exchange that was made through an aside name and cut
// short: the aside file goes back to its own name while that is free, else
// on to the one name of the cycle that is free. False when the folder is
// not so.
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
    for (size_t step = done + 1; step < k; step++)
        if (!exchange(at, cycle.names[k - step], cycle.names[k - step - 1], aside_suffix))
            return 0;
    return 1;
}
