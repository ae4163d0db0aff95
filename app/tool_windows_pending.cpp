// Stand-ins for the tool windows' close and follow operations until their
// modules land: each only records that it was called (m_find_close and
// group_review__close_if_open have their stand-ins in windows_pending).
#include "app/tool_windows_pending.h"

#include "app/pending_calls.h"

namespace {

void called(KendavorFrame*, const char* name)
{
    pending_call(name);
}

} // namespace

void vector_select__clear(KendavorFrame* frame)
{
    called(frame, "vector_select__clear");
}



void image__refresh_all(KendavorFrame* frame)
{
    called(frame, "image__refresh_all");
}


