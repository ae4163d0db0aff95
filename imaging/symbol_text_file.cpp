// The file-only form of the symbol block reader, as the library file reader
// calls it. Kept in an object file of its own so that programs linking a
// double of it do not pull this one in too.
#include "imaging/symbol_text.h"

enum { FILE_LINE_SIZE = 6000 };

int symbols__read(char*, FILE* file, int source, char*, int* count, symbol_def** symbols,
                  int* capacity)
{
    // The caller's buffer size is not passed; read into one of known size.
    static thread_local char line[FILE_LINE_SIZE];
    return symbols__read(nullptr, 0, nullptr, file, source, line, FILE_LINE_SIZE, count, symbols,
                         capacity);
}
