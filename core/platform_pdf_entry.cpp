// The per-user "PDF with Kendavor" desktop entry.
#include "core/platform_pdf_entry.h"

#include "core/util_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>

int platform_pdf_entry_path(char* path, int size)
{
    const char* data_home = getenv("XDG_DATA_HOME");
    const char* home = getenv("HOME");
    int n;
    if (data_home && data_home[0] == '/')
        n = snprintf(path, size, "%s/applications/kendavor-pdf.desktop", data_home);
    else if (home && home[0])
        n = snprintf(path, size, "%s/.local/share/applications/kendavor-pdf.desktop", home);
    else
        return 0;
    return n > 0 && n < size ? 1 : 0;
}

int platform_pdf_verb_missing()
{
    char path[4096];
    if (!platform_pdf_entry_path(path, sizeof path))
        return 0;
    return util_file_size(path) < 0 ? 1 : 0;
}

// The program path as one quoted argument of an Exec line: inside double
// quotes '"', '`', '$' and '\' are escaped, and '%' is doubled.
static std::string exec_quoted(const char* program_path)
{
    std::string out = "\"";
    for (const char* p = program_path; *p; p++) {
        if (*p == '\\') {
            out += "\\\\\\\\"; // escaped for the quoting, then for the string value
            continue;
        }
        if (*p == '"' || *p == '`' || *p == '$')
            out += "\\\\";
        if (*p == '%')
            out += '%';
        out += *p;
    }
    return out + "\"";
}

int platform_register_pdf_verb(const char* program_path)
{
    char path[4096];
    if (!program_path || !program_path[0] || !platform_pdf_entry_path(path, sizeof path))
        return 0;
    std::string folder(path, std::string(path).rfind('/'));
    std::string parent = folder.substr(0, folder.rfind('/'));
    mkdir(parent.c_str(), 0700);
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return 0;
    // Listed for PDF files, but no mimeapps.list entry is written: the
    // user's default PDF viewer stays what it was.
    std::string entry = "[Desktop Entry]\n"
                        "Type=Application\n"
                        "Name=PDF with Kendavor\n"
                        "Exec=" + exec_quoted(program_path) + " %f\n"
                        "MimeType=application/pdf;\n"
                        "NoDisplay=true\n"
                        "Terminal=false\n";
    return util_write_file(path, (int)entry.size(), entry.data()) == (int)entry.size() ? 1 : 0;
}
