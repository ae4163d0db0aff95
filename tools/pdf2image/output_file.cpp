// Whole-or-nothing output files: temporary file beside the target, renamed
// over it when complete.
#include "tools/pdf2image/output_file.h"

#include "core/util_string.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {
// The outputs between begin and commit or discard, on every thread.
std::mutex open_mutex;
std::vector<output_file*>& open_outputs()
{
    static std::vector<output_file*> outputs;
    return outputs;
}

// Ends the replacement of `out` and forgets it as open. 1 when replaced.
int finish(output_file* out, bool ok)
{
    std::lock_guard<std::mutex> lock(open_mutex);
    std::vector<output_file*>& outputs = open_outputs();
    outputs.erase(std::remove(outputs.begin(), outputs.end(), out), outputs.end());
    if (output_file_scratch())
        return util_replace_finish_unsynced(&out->replacement, out->target_path, ok ? 1 : 0);
    return util_replace_finish(&out->replacement, out->target_path, ok ? 1 : 0);
}
}  // namespace

int output_file_scratch()
{
    static const int scratch = [] {
        const char* text = std::getenv(OUTPUT_SCRATCH_SETTING);
        return text && std::strcmp(text, "1") == 0 ? 1 : 0;
    }();
    return scratch;
}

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
    std::lock_guard<std::mutex> lock(open_mutex);
    open_outputs().push_back(out);
    return 1;
}

int output_file_close_stream(output_file* out)
{
    if (!out->file)
        return 1;
    // A write that failed earlier (a full disk) may leave nothing for the
    // flush to fail on: the stream's error flag remembers it. The bytes
    // reach the disk once, when the replacement is finished before its
    // rename; a sync here as well would wait on the disk twice per page.
    bool ok = std::fflush(out->file) == 0 && !std::ferror(out->file);
    ok = std::fclose(out->file) == 0 && ok;
    out->file = nullptr;
    out->replacement.fd = -1; // closed with the stream
    return ok ? 1 : 0;
}

int output_file_commit(output_file* out)
{
    bool ok = output_file_close_stream(out) == 1;
    return finish(out, ok);
}

void output_file_discard(output_file* out)
{
    output_file_close_stream(out);
    finish(out, false);
}

void output_file_remove_open()
{
    std::lock_guard<std::mutex> lock(open_mutex);
    for (output_file* out : open_outputs())
        if (out->replacement.temp_path[0])
            unlink(out->replacement.temp_path);
    open_outputs().clear();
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
