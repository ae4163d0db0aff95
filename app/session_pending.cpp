// Stand-ins for the server session module (see session_pending.h).
#include "app/session_pending.h"

#include "app/kendavor_frame.h"
#include "core/report_log.h"

#include <cstdlib>

// Puts the session in basic mode without contacting a server, and opens a waiting file if there is
// one.
void login(KendavorFrame* frame, session_info* session, int)
{
    session->basic_mode = 1;
    if (session->open_file_path[0]) {
        // The path is copied and its field emptied before opening, so a login reached during the
        // opening wouldn't open it again.
        wxString path = wxString::FromUTF8(session->open_file_path);
        session->open_file_path[0] = 0;
        frame->m_open_file_or_link(path);
    }
}

void update_toolbar(session_info*, frame_info*, view*, int) {}
void update_window_title(session_info*, frame_info*, view*, int) {}

void set_basic_mode(session_info* session, frame_info*, view*, int state, int)
{
    session->basic_mode = (uint8_t)state;
}

void session_clear(session_info* session)
{
    free(session->user_name);
    // Null pointers make a repeated clear harmless, since free ignores null.
    session->user_name = nullptr;
    free(session->password);
    session->password = nullptr;
    session->user_id = -1;
    session->user_count = 0;
}
