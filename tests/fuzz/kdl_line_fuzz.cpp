// Feeds arbitrary bytes to the exchange text reader of one line, as the
// header and as an entry line: it must refuse or save, and whatever it
// saves must be an own entry within the column widths.
#include "tests/fuzz/fuzz_library_services.h"
#include "core/records/vector.h"
#include "ui/library/kdl_text.h"
#include "ui/library/store/item_db.h"
#include "ui/library/store/library_saved.h"

#include <cassert>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static sqlite3* db = nullptr;
    static vector* vec = nullptr;
    if (!db) {
        if (!item_db__open(&db))
            std::abort();
        vec = static_cast<vector*>(calloc(1, sizeof(vector)));
        vec->library = static_cast<library_saved*>(calloc(1, sizeof(library_saved)));
        vec->library->next_entry_id = 1;
        if (!std::freopen("/dev/null", "w", stdout))
            std::abort();
    }
    std::string line(reinterpret_cast<const char*>(data), size);
    line = line.c_str(); // a line ends at a zero byte
    int changed = -1;
    std::string unmatched;
    kdl_text__import_line(line.c_str(), 0, &db, vec, &changed, &unmatched, nullptr);
    kdl_text__import_line(line.c_str(), 1, &db, vec, &changed, &unmatched, nullptr);
    assert(changed == 0 || changed == 1);
    double widest = 0;
    item_db__query_value(&db, "SELECT max ( max ( length ( CAST ( tag_1 AS BLOB ) ), length ( CAST ( "
                              "item_num AS BLOB ) ) ) ) FROM entries", &widest);
    assert(widest <= 50);
    item_db__exec(&db, "DELETE FROM entries; DELETE FROM aliases");
    return 0;
}
