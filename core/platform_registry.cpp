// The look-ups of other programs, answered by the desktop's default
// programs.
#include "core/platform_registry.h"

#include "core/records/session_info.h"
#include "core/platform_doc_types.h"
#include "core/platform_xdg.h"
#include "core/report_issue.h"
#include "core/util_string.h"

#include <string>

// Answers questions about other programs from the desktop's defaults, and gives fixed answers
// where nothing needs looking up. platform_find_acrobat asks for the PDF type directly, while
// platform_handler_command first turns the extension into a MIME type, so an unlisted extension
// never reaches the desktop look-up.
int platform_is_64bit()
{
    static_assert(sizeof(void*) == 8, "a 64-bit build");
    return 1;
}

int platform_find_acrobat(char* command, int size)
{
    if (!command || size < 1)
        return 0;
    // The look-up empties its buffer even when it fails, so a scratch buffer is used to keep
    // command unchanged in that case.
    std::string found(4096, '\0');
    if (!platform_xdg_default_command("application/pdf", &found[0], (int)found.size()))
        return 0;
    util_strncpy(command, found.c_str(), size);
    return 1;
}

int platform_handler_command(session_info* session, const char* extension, char* command,
                             int size)
{
    if (!command || size < 1)
        return 0;
    command[0] = 0;
    const char* mime = platform_doc_mime_type(extension);
    if (mime && platform_xdg_default_command(mime, command, size))
        return 1;
    if (session)
        report__issue(session, "Get Handler command failing. platform:1145", 0, 0);
    return 0;
}

int platform_pdf_class_present()
{
    return 0;
}

void platform_remove_pdf_class() {}
