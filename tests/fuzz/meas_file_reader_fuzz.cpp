// Fuzzes the measurement file reader with arbitrary texts: the reader must
// refuse cleanly (no crash, no leak, no overrun), and every store it loads
// must be written to a text that loads again and writes the same text. The
// scanners and the symbol block reader take the same bytes.
#include "imaging/symbol_text.h"
#include "measure/model/meas_file.h"
#include "measure/model/vector_saved_access.h"
#include "tests/fuzz/fuzz_input_file.h"
#include "tests/fuzz/fuzz_text_layout.h"

#include <cstdlib>
#include <cstring>
#include <string>

// The bridges have no window here.
void show_upgrade_required(const char*, int, wxWindow*) {}
int yield_check_cancel()
{
    return 0;
}

namespace {

vector_saved* load(const char* text, int length, int* result)
{
    vector_saved* store = vector_saved__new(5);
    store->path = strdup("unused");
    *result = load_measure_file(store, nullptr, text, length, nullptr);
    return store;
}

std::string render(vector_saved* store)
{
    int length = 0;
    char* text = meas_file__render(store, &length);
    if (!text)
        abort();
    std::string out(text, (size_t)length);
    free(text);
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    int result = 0;
    vector_saved* store = load(reinterpret_cast<const char*>(data), (int)size, &result);
    if (result != 1 && store->path && result != -1)
        abort(); // a failed read must release the path
    if (result == 1) {
        std::string first = render(store);
        int again = 0;
        vector_saved* back = load(first.data(), (int)first.size(), &again);
        if (again != 1)
            abort(); // a written file must always load
        if (render(back) != first)
            abort();
        vector_saved__free(back);
    }
    vector_saved__free(store);

    const char* path = fuzz_input_file(data, size);
    mea_read__has_content(path);
    int *measures = nullptr, *annots = nullptr, nm = 0, na = 0;
    measure_file_sheet_ids(path, &measures, &nm, &annots, &na);
    free(measures);
    free(annots);

    symbol_def* symbols = nullptr;
    int count = 0, capacity = 0, position = 0;
    static char line[MEAS_FILE_LINE_SIZE];
    symbols__read(reinterpret_cast<const char*>(data), (int)size, &position, nullptr, 0, line,
                  sizeof line, &count, &symbols, &capacity);
    free(symbols);
    return 0;
}
