// The file-only form of the generic description block reader, as the
// library file reader calls it. Kept in an object file of its own so that
// programs linking a double of it do not pull this one in too.
#include "measure/model/meas_file.h"

enum { FILE_LINE_SIZE = 6000 };

int mea_read__read_generics(char*, FILE* file, int from_library, char*, int* count,
                            generic_desc** generics, int* capacity)
{
    // The caller's buffer size is not passed; read into one of known size.
    static thread_local char line[FILE_LINE_SIZE];
    return mea_read__read_generics(nullptr, 0, nullptr, file, from_library, line, FILE_LINE_SIZE,
                                   count, generics, capacity);
}
