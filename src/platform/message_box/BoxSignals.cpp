#include "platform/message_box/BoxSignals.h"

#include <atomic>
#include <pthread.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace platform
{
namespace
{
std::atomic<pid_t> g_boxParent{0}; // the process showing a box, while it shows one

// The signal's own default action, so that the shell sees the process ended by it.
void EndBySignal(int signal)
{
    std::signal(signal, SIG_DFL);
    raise(signal);
}

// In a child forked while a box is shown (SDL's box): it ends when the thread that forked it ends.
void FollowParent()
{
    const pid_t parent = g_boxParent.load();
    if (parent == 0)
        return;
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) // the parent ended before the line above
        _exit(1);
}

void Catch(int signal, struct sigaction& old)
{
    struct sigaction action = {};
    action.sa_handler = EndBySignal;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, &old);
}
} // namespace

BoxSignals::BoxSignals()
{
    static const bool registered = pthread_atfork(nullptr, nullptr, FollowParent) == 0;
    (void)registered;
    g_boxParent = getpid();
    Catch(SIGTERM, m_terminate);
    Catch(SIGINT, m_interrupt);
}

BoxSignals::~BoxSignals()
{
    sigaction(SIGTERM, &m_terminate, nullptr);
    sigaction(SIGINT, &m_interrupt, nullptr);
    g_boxParent = 0;
}
} // namespace platform
