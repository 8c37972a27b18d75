#pragma once
// Ctrl+C, SIGTERM and SIGHUP during a batch: the file being worked on is finished,
// no further file is begun, and what was done is reported.

#include <csignal>

namespace velmora::cli {

class Interrupt {
public:
    // Catches SIGINT, SIGTERM and SIGHUP from now on; system calls restart after them.
    void Catch();
    bool Asked() const { return Signal() != 0; }
    // The signal that asked, or 0.
    int Signal() const;
};

} // namespace velmora::cli
