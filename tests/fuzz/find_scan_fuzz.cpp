// Feeds arbitrary words files and search texts to the PDF text search's
// scanner: hits within bounds, at most ten rectangles each.
#include "core/bridge_find_window.h"
#include "core/records/session_info.h"
#include "core/records/vector.h"
#include "ui/documents/find_scan.h"
#include "ui/documents/find_search.h"
#include "volume/volume_sheet_set.h"

#include <cassert>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

bool check_hit(void*, int number, int, const find_hit& hit)
{
    assert(number >= 1 && hit.rect_count >= 0 && hit.rect_count <= 10);
    return true;
}

} // namespace

// What the search reaches beyond the scan, quietly.
void find_window_text(wxWindow*, char* text, int size)
{
    if (size > 0)
        text[0] = 0;
}
void find_window_set_status(wxWindow*, const char*) {}
void find_window_enable_steps(wxWindow*, bool) {}
void find_window_reopen(wxFrame*) {}
void image__refresh(session_info*, frame_info*, view*, const int*, bool) {}
int volume_sheet__set(session_info*, int, frame_info*, view*, vector*, int, int, const init_view*)
{
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    // The first byte says how much of the rest is the search text.
    size_t text_length = data[0] % 32;
    if (text_length > size - 1)
        text_length = size - 1;
    std::string text(reinterpret_cast<const char*>(data + 1), text_length);
    text = text.c_str();
    std::string words(reinterpret_cast<const char*>(data + 1 + text_length),
                      size - 1 - text_length);
    char pattern[FIND_PATTERN_MAX + 1];
    int n = find_make_pattern(text.c_str(), pattern);
    assert(n >= 0 && n <= FIND_PATTERN_MAX);
    int hits = find_scan(words.data(), (int32_t)words.size(), pattern, n, check_hit, nullptr);
    assert(hits >= 0);

    frame_info frame = {};
    vector vec = {};
    frame.find_start_page = data[0] % 5;
    int show = find_search_text(&frame, &vec, words.data(), (int32_t)words.size(), text.c_str());
    assert(vec.find_hit_count >= 0 && vec.find_hit_count <= frame.find_total_hits);
    assert(frame.find_total_hits == 0 || vec.find_first_hit >= 1);
    (void)show;
    free(vec.find_hits);
    return 0;
}
