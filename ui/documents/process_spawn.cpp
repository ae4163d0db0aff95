// The signal set-up of started child programs.
#include "ui/documents/process_spawn.h"

#include <csignal>

// A spawned child inherits blocked and ignored signals. The two sets take effect only because the
// flags naming them are set as well.
void process_spawn_clean_signals(posix_spawnattr_t* attributes)
{
    sigset_t none, pipe_only;
    sigemptyset(&none);
    sigemptyset(&pipe_only);
    sigaddset(&pipe_only, SIGPIPE);
    posix_spawnattr_setsigmask(attributes, &none);
    posix_spawnattr_setsigdefault(attributes, &pipe_only);
    posix_spawnattr_setflags(attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
}
