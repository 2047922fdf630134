// SIGTERM and SIGINT while a message box stands: they end the process as they would without the box,
// and the box goes with it. SDL shows its box from a child process that it forks and waits for,
// restarting the wait when a signal interrupts it, and SDL's own handlers only queue a quit event that
// nobody reads while the box stands: without this the process outlived every signal but SIGKILL. The
// box's process is given a parent-death signal, so that it never stays on the screen without us.
#pragma once
#include <csignal>

namespace platform
{
class BoxSignals
{
public:
    BoxSignals(); // from here until the object goes
    ~BoxSignals();
    BoxSignals(const BoxSignals&) = delete;
    BoxSignals& operator=(const BoxSignals&) = delete;

private:
    struct sigaction m_terminate = {};
    struct sigaction m_interrupt = {};
};
} // namespace platform
