// Feeds arbitrary bytes to the database import reader: it must end, keep
// at most 100,000 records within their field limits, in sorted order.
#include "tests/fuzz/fuzz_library_services.h"
#include "core/records/session_info.h"
#include "tests/fuzz/fuzz_input_file.h"
#include "ui/library/db_import.h"

#include <cassert>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static session_info* session = static_cast<session_info*>(calloc(1, sizeof(session_info)));
    // Half the inputs start with a valid header, so that the data lines are reached.
    std::string text(reinterpret_cast<const char*>(data), size);
    if (size > 0 && (data[0] & 1))
        text = "tag1 (50)\ttag2 (50)\ttag3 (50)\titem_num (16)\tdescription (250)\tunits "
               "(20)\tlabor_unit (num)\tprod_rate (num)\n" + text.substr(1);
    const char* path = fuzz_input_file(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    int ok = db_import__read_file(path, session, nullptr);
    assert(ok == (session->db_import_count > 0));
    assert(session->db_import_count <= 100000);
    for (int i = 0; i < session->db_import_count; ++i) {
        const db_import_record& r = session->db_import_records[i];
        // The limits count the file's bytes; a legacy code page byte becomes
        // up to three bytes of UTF-8.
        assert(strlen(r.tag1) <= 3 * 50 && strlen(r.item_num) <= 3 * 16 &&
               strlen(r.units) <= 3 * 20);
        if (i > 0)
            assert(db_import_compare(&session->db_import_records[i - 1], &r) <= 0);
    }
    db_import__free_records(session);
    return 0;
}
