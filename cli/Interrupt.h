#pragma once
// Ctrl+C and SIGTERM during a batch: the file being worked on is finished,
// no further file is begun, and what was done is reported.

#include <csignal>

namespace velmora::cli {

class Interrupt {
public:
    // Catches SIGINT and SIGTERM from now on; system calls restart after them.
    void Catch();
    bool Asked() const { return Signal() != 0; }
    // The signal that asked, or 0.
    int Signal() const;
};

} // namespace velmora::cli
