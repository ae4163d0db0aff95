// Stand-in for the answer verb (see kds_answer_pending.h).
#include "app/kds_answer_pending.h"

#include "core/records/session_info.h"
#include "imaging/url_encode.h"
#include "volume/kendavor_script.h"

#include <cstdio>
#include <cstdlib>
#include <string>

void kds_answer(session_info* session, const char* question_id, const char* answer)
{
    if (!question_id || !question_id[0] || !answer || !answer[0])
        return;
    // The texts come from the server's reply: encoded, so they cannot add
    // parameters of their own to the request.
    char* id = url_encode(question_id);
    char* text = url_encode(answer);
    if (id && text) {
        std::string query = std::string("write=answer&q_id=") + id + "&answer=" + text +
                            "&user_id=" + std::to_string(session->user_id);
        int length = 0;
        char* reply = kendavor_script(session, query.c_str(), nullptr, 0, &length, nullptr, 0, 1,
                                      1, nullptr, 0);
        if (reply != kendavor_script_success)
            free(reply);
    }
    free(id);
    free(text);
}
