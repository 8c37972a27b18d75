#include "Interrupt.h"

namespace velmora::cli {

namespace {

volatile std::sig_atomic_t gSignal = 0;

extern "C" void Note(int signal) { gSignal = signal; }

} // namespace

void Interrupt::Catch()
{
    struct sigaction action {};
    action.sa_handler = Note;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    // A closed terminal or a lost ssh session ends the batch as SIGTERM does.
    sigaction(SIGHUP, &action, nullptr);
    // A reader that goes away is seen as a failed write of a line, not as death
    // in the middle of a batch.
    std::signal(SIGPIPE, SIG_IGN);
}

int Interrupt::Signal() const { return gSignal; }

} // namespace velmora::cli
