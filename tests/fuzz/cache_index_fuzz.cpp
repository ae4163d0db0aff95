// Feeds arbitrary bytes to the reader of the disk cache's day index files
// and checks that what it read is written back and read again unchanged,
// and that a new entry never takes the number of an existing one.
#include "imaging/file_cache_index.h"

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1 << 20))
        return 0;
    std::string text(reinterpret_cast<const char*>(data), size);  // not terminated beyond size
    file_cache_index index;
    file_cache_index__parse(text.data(), (int)text.size(), &index);
    for (size_t i = 1; i < index.entries.size(); i++)
        assert(index.entries[i - 1].number < index.entries[i].number);

    std::string written = file_cache_index__format(&index);
    file_cache_index again;
    file_cache_index__parse(written.data(), (int)written.size(), &again);
    assert(again.next_index == index.next_index);
    assert(again.entries.size() == index.entries.size());
    for (size_t i = 0; i < index.entries.size(); i++) {
        assert(again.entries[i].number == index.entries[i].number);
        assert(again.entries[i].url == index.entries[i].url);
        assert(again.entries[i].mtime == index.entries[i].mtime);
        assert(again.entries[i].mtime_checked == index.entries[i].mtime_checked);
        file_cache_index_entry* found = file_cache_index__find(&again, index.entries[i].url.c_str());
        assert(!found || found->url == index.entries[i].url.c_str());
    }
    file_cache_index_entry* added = file_cache_index__add(&again, "fuzz", 1, 1);
    if (added) {
        int number = added->number;
        for (size_t i = 0; i + 1 < again.entries.size(); i++)
            assert(again.entries[i].number != number);
    }
    return 0;
}
