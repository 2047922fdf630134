/*
 * Turns interrupting signals into a flag to poll, and can later end the process by the same
 * signal.
 */
#include "render/Interruption.h"
#include <csignal>
#include <cstdlib>
#include <initializer_list>

namespace render
{
namespace
{
volatile std::sig_atomic_t g_signal = 0;

extern "C" void NoteSignal(int signal)
{
    g_signal = signal;
}
} // namespace

void CatchInterruptions()
{
    struct sigaction action = {};
    action.sa_handler = NoteSignal;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaction(signal, &action, nullptr);
    // Exceeding the file size limit then fails the write instead of killing the process.
    std::signal(SIGXFSZ, SIG_IGN);
}

bool Interrupted()
{
    return g_signal != 0;
}

void EndAsInterrupted()
{
    const int signal = g_signal != 0 ? g_signal : SIGTERM;
    // With the default action back, raise ends the process.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
    std::_Exit(128 + signal);
}
} // namespace render
