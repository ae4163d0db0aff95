// Stand-in for the download progress text (shows nothing).
#include "volume/volume_progress_pending.h"

void volume_get__progress_text(void*, int, int) {}
