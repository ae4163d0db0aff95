// Fuzzes the Exif orientation reader and the in-place reset. The reader's
// lines on the standard error are left there: libFuzzer reports there too.
#include "imaging/jpeg_exif.h"
#include "tests/fuzz/fuzz_input_file.h"


extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* path = fuzz_input_file(data, size);
    c_jpeg_exif(path, false);
    c_jpeg_exif_rotation(path);
    c_jpeg_exif(path, true);
    c_jpeg_exif(path, false);
    return 0;
}
