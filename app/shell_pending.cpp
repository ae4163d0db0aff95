// Least stand-ins for the shell's neighbours (see shell_pending.h).
#include "app/shell_pending.h"

#include "app/pending_calls.h"

#include <string>





void m_perform_download(KendavorFrame*, int defer)
{
    pending_call("m_perform_download", std::to_string(defer));
}









