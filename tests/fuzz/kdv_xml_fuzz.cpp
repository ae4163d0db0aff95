// Feeds arbitrary bytes to the project-XML reader of project links and its
// document-tree walk: never a crash, never a leak, the volume list always
// consistent.
#include "core/records/session_info.h"
#include "core/records/volume_records.h"
#include "core/bridge_message_box.h"
#include "core/bridge_yield_check_cancel.h"
#include "ui/documents/kdv_xml.h"

#include <cassert>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

// The reader's messages go nowhere; the HTTP client it shares an object
// with never runs.
int MessageBox_replace(const char*, const char*, int, wxWindow*)
{
    return MB_OK;
}

int yield_check_cancel()
{
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::unique_ptr<session_info> session(new session_info());
    char* reply = static_cast<char*>(malloc(size + 1));
    memcpy(reply, data, size);
    reply[size] = 0;
    int top = 0;
    load_kdv_url(session.get(), nullptr, "https://fuzz/p.xml", reply, (int)size, 200, &top);
    assert(session->kdv_volume_count >= 0 &&
           session->kdv_volume_count <= session->kdv_volume_capacity);
    for (int i = 0; i < session->kdv_volume_count; i++) {
        volume_record& v = session->kdv_volumes[i];
        assert(v.volume_number == i + 1 && v.volume_id == i + 1 &&
               v.sheet_count <= v.sheet_capacity);
        assert(memchr(v.name, 0, sizeof v.name) && memchr(v.path_name, 0, sizeof v.path_name));
        free(v.sheets);
    }
    free(session->kdv_volumes);
    return 0;
}
