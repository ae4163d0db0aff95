// Feeds arbitrary engine output to the OCR output reader: records only on
// success, each text terminated within its buffer, for counts 1..9 taken
// from the first byte.
#include "volume/volume_auto.h"

#include <cassert>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const int expected = 1 + data[0] % 9;
    for (bool join : {false, true}) {
        ocr_line_text* out = nullptr;
        bool ok = volume_auto__read_tsv_text((const char*)data + 1, (long long)size - 1, join,
                                             &out, expected);
        assert(ok == (out != nullptr));
        for (int i = 0; ok && i < expected; ++i)
            assert(memchr(out[i].text, 0, sizeof out[i].text) != nullptr);
        free(out);
    }
    return 0;
}
