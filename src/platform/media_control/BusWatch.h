// Waits on a thread of its own for a descriptor to be ready (for the poll events and until the deadline
// its owner arms it with), then posts one event to the main loop's queue (platform/events) and waits to
// be armed again. The main thread hears the event in its event pump and does the work itself, so what
// owns the descriptor is only ever touched on the main thread, and the loop sleeps until there is work.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace platform
{
struct Event;

class BusWatch
{
public:
    using ReadyHandler = void (*)(void* context);
    static constexpr uint64_t NO_DEADLINE = UINT64_MAX;

    BusWatch() = default;
    ~BusWatch();
    BusWatch(const BusWatch&) = delete;
    BusWatch& operator=(const BusWatch&) = delete;

    // Starts watching fd; ready is called on the main thread, from the event pump. False when no event
    // type, descriptor or thread can be had.
    bool Start(int fd, ReadyHandler ready, void* context);
    // Wait for these poll(2) events on the descriptor, or until the deadline (CLOCK_MONOTONIC, in
    // microseconds). Arming again while a wait runs replaces what it waits for.
    void Arm(short events, uint64_t deadline);
    void Stop();

private:
    static void Listen(const Event& event, void* self);
    void Watch();
    void Interrupt();

    int m_fd = -1;
    int m_interrupt = -1; // an eventfd that breaks the thread's poll
    uint32_t m_eventType = 0;
    ReadyHandler m_ready = nullptr;
    void* m_context = nullptr;
    std::thread m_thread;
    std::mutex m_lock;
    std::condition_variable m_armed;
    bool m_isArmed = false;
    bool m_stopping = false;
    short m_events = 0;
    uint64_t m_deadline = NO_DEADLINE;
};
} // namespace platform
