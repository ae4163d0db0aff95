// Shared by the image reader fuzz targets: the input bytes as a file in a
// private scratch folder (the readers take paths), quiet library output,
// and the size bound under which whole-image readers are run.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

// Whole-image readers are only asked for images up to this many pixels, so
// that a tiny file claiming a huge size does not trip libFuzzer's memory
// limit; the header readers and the run-length readers take every size.
enum { FUZZ_MAX_PIXELS = 4 * 1024 * 1024 };

// Writes `data` to the scratch file and returns its path.
inline const char* fuzz_input_file(const uint8_t* data, size_t size)
{
    static std::string path;
    if (path.empty()) {
        const char* tmp = std::getenv("TMPDIR");
        std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/kd_fuzz_XXXXXX";
        if (!mkdtemp(&folder[0]))
            std::abort();
        path = folder + "/input";
        // Library messages would drown the fuzzer's own output.
        if (!std::freopen("/dev/null", "w", stdout))
            std::abort();
    }
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        std::abort();
    if (size)
        std::fwrite(data, 1, size, file);
    std::fclose(file);
    return path.c_str();
}

inline bool fuzz_size_allowed(long long width, long long height)
{
    return width > 0 && height > 0 && width * height <= FUZZ_MAX_PIXELS;
}
