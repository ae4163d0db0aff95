// Whole-or-nothing output files: temporary file beside the target, renamed
// over it when complete.
#include "tools/pdf2image/output_file.h"

#include "core/util_string.h"

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int output_file_begin(output_file* out, const char* target)
{
    out->file = nullptr;
    out->target_path[0] = 0;
    out->replacement.temp_path[0] = 0;
    out->replacement.fd = -1;
    if (!target || !*target || std::strlen(target) >= sizeof out->target_path)
        return 0;
    util_strncpy(out->target_path, target, sizeof out->target_path);
    if (!util_replace_open(target, 0666, &out->replacement))
        return 0;
    out->file = fdopen(out->replacement.fd, "wb");
    if (!out->file) {
        util_replace_finish(&out->replacement, target, 0);
        return 0;
    }
    return 1;
}

int output_file_close_stream(output_file* out)
{
    if (!out->file)
        return 1;
    bool ok = std::fflush(out->file) == 0;
    ok = std::fclose(out->file) == 0 && ok;
    out->file = nullptr;
    out->replacement.fd = -1; // closed with the stream
    return ok ? 1 : 0;
}

int output_file_commit(output_file* out)
{
    bool ok = output_file_close_stream(out) == 1;
    return util_replace_finish(&out->replacement, out->target_path, ok);
}

void output_file_discard(output_file* out)
{
    output_file_close_stream(out);
    util_replace_finish(&out->replacement, out->target_path, 0);
}

int output_file_write_text(const char* target, const char* text)
{
    output_file out;
    if (!output_file_begin(&out, target))
        return 0;
    size_t length = std::strlen(text);
    if (std::fwrite(text, 1, length, out.file) != length) {
        output_file_discard(&out);
        return 0;
    }
    return output_file_commit(&out);
}
