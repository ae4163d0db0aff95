// Feeds arbitrary bytes to the project.xml reader as a folder's description:
// the header reader and the volume-list rules must fail or read cleanly,
// and every member name they accept must be plain.
#include "core/records/project_record.h"
#include "core/records/volume_records.h"
#include "projects/member_name.h"
#include "projects/project_xml_read.h"
#include "volume/volume_list_free.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>
#include <wx/xml/xml.h>

// The program's title for messages; the reader shows none without a
// parent window.
const char* app_title(int, const char*)
{
    return "Kendavor";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static std::string folder;
    if (folder.empty()) {
        const char* tmp = std::getenv("TMPDIR");
        folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/kd_fuzz_XXXXXX";
        if (!mkdtemp(&folder[0]))
            std::abort();
    }
    std::string path = folder + "/project.xml";
    FILE* file = fopen(path.c_str(), "wb");
    if (!file)
        std::abort();
    fwrite(data, 1, size, file);
    fclose(file);

    project_record record = {};
    long long backup = 0;
    if (volume_zad__read_project_xml(nullptr, 0, folder.c_str(), 0, 0, &record, &backup, 1, nullptr)) {
        if (record.phase_count < 0 || record.phase_count > 12 || strlen(record.name) >= sizeof record.name)
            std::abort();
    }
    std::unique_ptr<wxXmlDocument> document(volume_zad__load_folder_xml(folder.c_str()));
    int count = 0, capacity = 0;
    volume_record* volumes = nullptr;
    if (document && volume_zad__read_volume_list(document.get(), &count, &capacity, &volumes)) {
        for (int i = 0; i < count; i++) {
            if (!volume_zad__member_name_ok(volumes[i].file_base))
                std::abort();
            for (int j = 0; j < volumes[i].sheet_count; j++)
                if (!volume_zad__member_name_ok(volumes[i].sheets[j].file_name) ||
                    volumes[i].sheets[j].rotation < 0 || volumes[i].sheets[j].rotation > 3)
                    std::abort();
        }
    }
    volume_aux__free_volume_list(&count, &volumes);
    return 0;
}
