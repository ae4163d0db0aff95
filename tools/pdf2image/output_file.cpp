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
    out->temp_path[0] = 0;
    if (!target || !*target || std::strlen(target) >= sizeof out->target_path)
        return 0;
    util_strncpy(out->target_path, target, sizeof out->target_path);
    // The folder of the target, then a hidden name that no reader looks for.
    const char* slash = std::strrchr(target, '/');
    int folder_length = slash ? (int)(slash - target + 1) : 0;
    std::memcpy(out->temp_path, target, folder_length);
    out->temp_path[folder_length] = 0;
    util_strncat(out->temp_path, ".pdf2image-XXXXXX", sizeof out->temp_path);
    int fd = mkstemp(out->temp_path);
    if (fd < 0) {
        out->temp_path[0] = 0;
        return 0;
    }
    out->file = fdopen(fd, "wb");
    if (!out->file) {
        close(fd);
        unlink(out->temp_path);
        out->temp_path[0] = 0;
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
    return ok ? 1 : 0;
}

int output_file_commit(output_file* out)
{
    if (!out->temp_path[0])
        return 0;
    bool ok = output_file_close_stream(out) == 1;
    // mkstemp made the file private; give it the mode a plain fopen would.
    mode_t mask = umask(0);
    umask(mask);
    ok = ok && chmod(out->temp_path, 0666 & ~mask) == 0;
    ok = ok && std::rename(out->temp_path, out->target_path) == 0;
    if (!ok) {
        unlink(out->temp_path);
        return 0;
    }
    out->temp_path[0] = 0;
    return 1;
}

void output_file_discard(output_file* out)
{
    if (out->file)
        std::fclose(out->file);
    out->file = nullptr;
    if (out->temp_path[0])
        unlink(out->temp_path);
    out->temp_path[0] = 0;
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
