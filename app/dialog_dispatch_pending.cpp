// Stand-ins for the tool windows' position savers: they keep nothing yet.
#include "app/dialog_dispatch_pending.h"

void m_turbo_save_position(KendavorFrame*) {}
