#pragma once

#include <signal.h>

namespace zel::cli {

// The signals whose default action ends the program, that a program writing files may be sent:
// by a user (HUP, INT, TERM, QUIT, USR1, USR2), a timer, a closed pipe, or a limit (ulimit -f, -t).
// What zelqr leaves when one ends it is the same as at any other moment: no temporary file, and
// no worker writing on.
inline constexpr int ENDING_SIGNALS[] = {SIGHUP,  SIGINT,  SIGTERM, SIGQUIT, SIGUSR1,   SIGUSR2,
                                         SIGALRM, SIGPIPE, SIGXFSZ, SIGXCPU, SIGVTALRM, SIGPROF};

}  // namespace zel::cli
