// Feeds arbitrary bytes to the library file reader as the own library and
// as a global shared library. A damaged or hostile file must fail or load
// cleanly, and must never change the file on disk.
#include "core/records/session_info.h"
#include "core/records/vector.h"
#include "ui/library/store/item_db.h"
#include "ui/library/store/library_db.h"
#include "ui/library/store/library_file.h"

// The library file's services of other subsystems, as the tests use them.
#include "tests/ui/library/store/library_file_services_double.cpp"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

static std::string read_back(const char* path)
{
    std::string text;
    FILE* file = fopen(path, "rb");
    if (!file)
        return text;
    char buffer[4096];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, file)) > 0)
        text.append(buffer, got);
    fclose(file);
    return text;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static session_info* session = nullptr;
    static char path[256];
    if (!session) {
        session = static_cast<session_info*>(calloc(1, sizeof(session_info)));
        if (!session || !item_db__open(&session->item_db))
            abort();
        const char* folder = getenv("TMPDIR");
        snprintf(path, sizeof path, "%s/kd_library_fuzz_XXXXXX", folder ? folder : "/tmp");
        int fd = mkstemp(path);
        if (fd < 0)
            abort();
        close(fd);
    }
    FILE* file = fopen(path, "wb");
    if (!file)
        abort();
    fwrite(data, 1, size, file);
    fclose(file);
    std::string before(reinterpret_cast<const char*>(data), size);

    vector* vec = static_cast<vector*>(calloc(1, sizeof(vector)));
    vec->library_path = path;
    lib_subst subst = {"a", "bb"};
    load_library(&session->item_db, vec, nullptr, 0, 0, nullptr, 0, nullptr, nullptr);
    load_library(&session->item_db, vec, path, 7, 1, &subst, 1, nullptr, nullptr);
    if (read_back(path) != before)
        abort(); // the load changed the file on disk
    unload_library(session, vec);
    library_db__clear(&session->item_db, 1);
    free(vec);
    return 0;
}
