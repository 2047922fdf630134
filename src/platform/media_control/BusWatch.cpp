/*
 * Runs a cycle between two threads: Arm hands the poll events and deadline to the watching thread
 * under the lock, the thread polls, disarms itself and posts an event, and Listen calls the
 * owner's handler on the thread that pumps events. Nothing more is watched until the owner arms
 * again. The eventfd breaks a poll under way, for a new arming or for Stop.
 */
#include "platform/media_control/BusWatch.h"
#include "platform/events/Events.h"

#include <cerrno>
#include <poll.h>
#include <sys/eventfd.h>
#include <time.h>
#include <unistd.h>

namespace platform
{
namespace
{
// poll(2)'s timeout for a CLOCK_MONOTONIC deadline: -1 for none, rounded up to whole milliseconds.
int MillisecondsUntil(uint64_t deadline)
{
    if (deadline == BusWatch::NO_DEADLINE)
        return -1;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const uint64_t nowUs = uint64_t(now.tv_sec) * 1000000 + uint64_t(now.tv_nsec) / 1000;
    // Tested before subtracting, since the unsigned difference would wrap for a deadline already
    // past.
    if (deadline <= nowUs)
        return 0;
    // With 1500 microseconds left this gives 2 ms; rounding down would wake the thread too early.
    const uint64_t ms = (deadline - nowUs + 999) / 1000;
    return ms > 60000 ? 60000 : static_cast<int>(ms); // woken again later, the deadline unchanged
}
} // namespace

BusWatch::~BusWatch()
{
    Stop();
}

bool BusWatch::Start(int fd, ReadyHandler ready, void* context)
{
    Stop();
    m_eventType = RegisterEventType();
    m_interrupt = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_eventType == 0 || m_interrupt < 0)
    {
        Stop();
        return false;
    }
    m_fd = fd;
    m_ready = ready;
    m_context = context;
    m_stopping = false;
    m_isArmed = false;
    AddEventListener(&BusWatch::Listen, this);
    // Started last, as the thread reads the fields set above without the lock.
    m_thread = std::thread(&BusWatch::Watch, this);
    return true;
}

void BusWatch::Arm(short events, uint64_t deadline)
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_events = events;
        m_deadline = deadline;
        m_isArmed = true;
    }
    // Wakes a thread that waits to be armed; the eventfd wakes one that is in poll.
    m_armed.notify_one();
    Interrupt(); // a wait under way takes the new events and deadline
}

void BusWatch::Stop()
{
    if (m_thread.joinable())
    {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_stopping = true;
        }
        m_armed.notify_one();
        Interrupt();
        // Joined before the eventfd is closed below, so the thread cannot poll a closed
        // descriptor.
        m_thread.join();
        RemoveEventListener(&BusWatch::Listen, this);
    }
    if (m_interrupt >= 0)
        close(m_interrupt);
    m_interrupt = -1;
    m_fd = -1;
}

void BusWatch::Interrupt()
{
    const uint64_t one = 1;
    if (m_interrupt >= 0) [[maybe_unused]]
        const ssize_t written = write(m_interrupt, &one, sizeof one);
}

void BusWatch::Listen(const Event& event, void* self)
{
    auto* watch = static_cast<BusWatch*>(self);
    if (event.kind == Event::USER && event.userType == watch->m_eventType && watch->m_ready)
        watch->m_ready(watch->m_context);
}

void BusWatch::Watch()
{
    for (;;)
    {
        short events = 0;
        uint64_t deadline = NO_DEADLINE;
        {
            std::unique_lock<std::mutex> guard(m_lock);
            m_armed.wait(guard, [this] { return m_isArmed || m_stopping; });
            if (m_stopping)
                return;
            events = m_events;
            deadline = m_deadline;
        }
        pollfd watched[2] = {{m_fd, events, 0}, {m_interrupt, POLLIN, 0}};
        const int ready = poll(watched, 2, MillisecondsUntil(deadline));
        if (ready < 0 && errno != EINTR)
            return; // a descriptor gone bad: the bus is then served by nothing but the owner's own calls
        // Looked at before the bus descriptor. Readiness there is not lost, since poll reports it
        // again next time round.
        if (watched[1].revents != 0)
        {
            uint64_t count = 0;
            [[maybe_unused]] const ssize_t taken = read(m_interrupt, &count, sizeof count);
            continue; // armed anew, or stopping
        }
        // A deadline 90 seconds away ends the first poll after 60 and is polled again for the
        // other 30.
        if (ready == 0 && MillisecondsUntil(deadline) != 0)
            continue; // a long deadline, waited for in pieces
        {
            std::lock_guard<std::mutex> guard(m_lock);
            // Cleared before posting, so that an Arm made by the handler is not wiped out.
            m_isArmed = false;
        }
        PostEvent(m_eventType, 0);
    }
}
} // namespace platform
