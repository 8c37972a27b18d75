// Interrupt on Windows: Ctrl+C and Ctrl+Break stand for SIGINT, closing the
// console, logging off and shutting down for SIGTERM, so the exit statuses
// are those of Linux (130, 143).

#include "Interrupt.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <atomic>

namespace velmora::cli {

namespace {

// The handler runs on a thread of its own, so an atomic, not sig_atomic_t.
std::atomic<int> gSignal = 0;

BOOL WINAPI Note(DWORD event)
{
    const bool fromKeys = event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT;
    gSignal = fromKeys ? SIGINT : SIGTERM;
    if (fromKeys)
        return TRUE; // handled: the batch stops between two files
    // The process ends when this returns: wait instead, so the file in flight
    // is finished and the summary printed, and the end of main ends us all.
    // Windows allows a few seconds for this before it ends the process itself.
    for (;;)
        ::Sleep(1000);
}

} // namespace

void Interrupt::Catch() { ::SetConsoleCtrlHandler(Note, TRUE); }

int Interrupt::Signal() const { return gSignal; }

} // namespace velmora::cli
