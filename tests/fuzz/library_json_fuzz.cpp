// Feeds arbitrary bytes to the readers of the account's JSON files: the
// production rates, the hides and the phrase replacements. Whatever the
// file, they must end, keep their counts in range and leave only rows
// that fit their columns.
#include "tests/fuzz/fuzz_input_file.h"
#include "ui/library/store/item_db.h"
#include "ui/library/store/library_json.h"

#include <cassert>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static sqlite3* db = nullptr;
    if (!db && !item_db__open(&db))
        std::abort();
    const char* path = fuzz_input_file(data, size);
    item_db__exec(&db, "DELETE FROM prod_rates; DELETE FROM entry_hides");
    library_json__check(reinterpret_cast<const char*>(data), (int)size);
    library_db__load_labor_json(&db, path);
    library_db__load_hides_json(&db, path);
    double longest = 0;
    item_db__query_value(&db, "SELECT max ( length ( item_num ) ) FROM entry_hides", &longest);
    assert(longest <= 16);
    lib_subst substs[LIB_SUBST_MAX];
    int count = -1;
    int ok = parse_lib_subst(path, substs, &count);
    assert(count >= 0 && count <= LIB_SUBST_MAX && (ok || count == 0));
    for (const lib_subst& s : substs)
        assert(strlen(s.search) < LIB_SUBST_TEXT_SIZE && strlen(s.replace) < LIB_SUBST_TEXT_SIZE);
    return 0;
}
