// The engine's kernel: a list of named tasks updated once per pass of the main loop (every frame or
// every N-th), an event switchboard with three priority classes, and the main loop itself, which
// measures frames with its frame timer and pumps the platform event queue (platform/events).
#pragma once
#include "core/FrameTimer.h"

#include <list>
#include <memory>
#include <string>
#include <vector>

constexpr int EVENT_ACTIVE_CHANGE = 1; // a = 1 became active, 0 became inactive
constexpr int EVENT_INPUT = 6;         // a = input event type, b and c as that type defines
constexpr int EVENT_DISPLAY_MODE = 9;  // a = width, b = height, c = colour bits * 65536 + depth bits
constexpr int EVENT_ID_COUNT = 10;

constexpr int PRIORITY_FIRST = 1; // delivered before every other class
constexpr int PRIORITY_LAST = 2;  // delivered after every other class; any other value is the middle class

// Everything that receives server events. Without a server its operations do nothing.
class CComponent
{
public:
    virtual int SendEvent(int id, int a, int b, int c);
    virtual void OnEvent(int id, int a, int b, int c) {}
    virtual void Subscribe(int id, int priority);
    // Removes every subscription of this component.
    virtual ~CComponent();
};

// Everything the main loop updates. A task's owner constructs and destroys it; the server only lists it.
class CTask : public CComponent
{
public:
    // Takes the task off the server's list, so that the list never holds a destroyed task.
    ~CTask() override;
    // frameScale: this frame's length in nominal frames.
    virtual void Update(float frameScale) = 0;
    // Called by AddTask with 0; nonzero on success.
    virtual int Init(int param) = 0;

    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    int GetPeriod() const { return m_period; }

private:
    friend class CServer;
    int m_period = -1; // -1: every frame; N: every N-th frame
    int m_counter = 0;
    bool m_enabled = true;
};

class CServer
{
public:
    CServer();
    ~CServer();
    CServer(const CServer&) = delete;
    CServer& operator=(const CServer&) = delete;

    // Runs the main loop at the nominal frame rate until the quit flag is found set after a pass over
    // the tasks. While inactive, the main timer is paused and the loop blocks on the event queue.
    int Run(float rate);
    void SetActive(bool active); // also sends EVENT_ACTIVE_CHANGE
    bool IsActive() const { return m_active; }
    void RequestQuit() { m_quit = true; }
    bool IsRunning() const { return !m_stopped; }

    // 1 when added; 0 for a name already registered (Init is then not called) or a failing Init.
    // A name of none or "" is no name and never clashes.
    int AddTask(CTask* task, const char* name, int period);
    int RemoveTask(CTask* task); // 1 when it was registered
    CTask* FindTask(const char* name) const;
    CFrameTimer* GetTimer(const char* name) const; // the main loop's timer is "main"

    // Ids are 0 to 9; others are refused (0) and deliver nothing. Subscribing twice delivers twice.
    int Subscribe(CComponent* component, int id, int priority);
    void UnsubscribeAll(CComponent* component);
    // Delivers synchronously: first class, middle class, last class, each in subscription order.
    int SendEvent(int id, int a, int b, int c);

private:
    struct TaskEntry
    {
        std::string name; // empty: no name
        CTask* task;      // none: removed during a pass, swept after it
    };
    struct TimerEntry
    {
        std::string name;
        std::unique_ptr<CFrameTimer> timer;
    };
    // A subscriber of none was removed during a delivery and is swept after it.
    using SubscriberList = std::vector<CComponent*>;
    enum
    {
        CLASS_FIRST,
        CLASS_MIDDLE,
        CLASS_LAST,
        CLASS_COUNT
    };

    void UpdateTasks(float frameScale);
    void PumpEvents();
    void SweepRemovedTasks();
    void SweepRemovedSubscriptions();
    static int ClassOf(int priority);

    bool m_active = true;
    CFrameTimer* m_mainTimer;
    std::vector<TimerEntry> m_timers;
    std::list<TaskEntry> m_tasks;
    bool m_quit = false;
    bool m_stopped = true;
    SubscriberList m_subscribers[CLASS_COUNT][EVENT_ID_COUNT];
    bool m_updatingTasks = false;
    int m_deliveryDepth = 0;
};

CServer* CreateServer(); // the existing server, or a new one
CServer* GetServer();    // none before CreateServer
// False, and nothing happens, while Run is executing.
bool DestroyServer();
