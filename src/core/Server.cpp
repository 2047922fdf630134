/*
 * Keeps one global server that runs tasks and delivers events to subscribed components. Each pass
 * of the main loop updates the tasks, checks for a quit request, then drains the platform queue,
 * whose handlers may send events back through the server. Tasks and components are listed by plain
 * pointer and not owned; their destructors take them off the lists. Since that can happen in the
 * middle of a walk, removal blanks an entry first and unlinks it when no walk is under way.
 */
#include "core/Server.h"

#include "platform/events/Events.h"

#include <algorithm>
#include <cstring>

namespace
{
CServer* g_server = nullptr;

bool ValidEventId(int id)
{
    return id >= 0 && id < EVENT_ID_COUNT;
}

bool HasName(const char* name)
{
    return name && name[0] != '\0';
}
} // namespace

int CComponent::SendEvent(int id, int a, int b, int c)
{
    CServer* server = GetServer();
    return server ? server->SendEvent(id, a, b, c) : 0;
}

void CComponent::Subscribe(int id, int priority)
{
    if (CServer* server = GetServer())
        server->Subscribe(this, id, priority);
}

CComponent::~CComponent()
{
    if (CServer* server = GetServer())
        server->UnsubscribeAll(this);
}

CTask::~CTask()
{
    if (CServer* server = GetServer())
        server->RemoveTask(this);
}

CServer::CServer()
{
    m_timers.push_back({"main", std::make_unique<CFrameTimer>()});
    // The timer is a separate heap object, so this pointer stays valid when m_timers grows and
    // moves its entries.
    m_mainTimer = m_timers.back().timer.get();
}

CServer::~CServer() = default;

int CServer::Run(float rate)
{
    m_mainTimer->Start(rate);
    // A quit request made before Run is dropped here.
    m_quit = false;
    m_stopped = false;
    for (;;)
    {
        if (m_active)
        {
            if (m_mainTimer->IsPaused())
                m_mainTimer->Resume();
            UpdateTasks(m_mainTimer->Tick());
        }
        else
        {
            if (!m_mainTimer->IsPaused())
                m_mainTimer->Pause();
            platform::WaitForEvent();
        }
        // Tested before the events are pumped, so a quit requested by an event handler takes
        // effect after one more pass over the tasks, or one more wait while inactive.
        if (m_quit)
            break;
        PumpEvents();
    }
    m_stopped = true;
    return 1;
}

// Tasks may remove themselves (or others) while the list is walked: removal only blanks the entry
// then, and the sweep after the pass unlinks it.
void CServer::UpdateTasks(float frameScale)
{
    m_updatingTasks = true;
    // List iterators survive push_back, so a task added during the pass is reached in this same
    // pass.
    for (TaskEntry& entry : m_tasks)
    {
        CTask* task = entry.task;
        if (!task || !task->m_enabled)
            continue;
        if (task->m_period != -1)
        {
            // With a period of 3 the counter goes 1, 2 (skipped), then 3, which updates the task
            // and restarts the count. Periods of 0 and 1 update on every pass, as -1 does.
            if (++task->m_counter < task->m_period)
                continue;
            task->m_counter = 0;
        }
        // The task may destroy itself in Update, so it must not be touched after this call.
        task->Update(frameScale);
    }
    m_updatingTasks = false;
    SweepRemovedTasks();
}

void CServer::PumpEvents()
{
    while (platform::DispatchPendingEvent())
    {
    }
}

void CServer::SetActive(bool active)
{
    m_active = active;
    SendEvent(EVENT_ACTIVE_CHANGE, active ? 1 : 0, 0, 0);
}

int CServer::AddTask(CTask* task, const char* name, int period)
{
    if (!task || FindTask(name))
        return 0;
    task->m_period = period;
    task->m_counter = 0;
    // Init runs before the task is listed: FindTask cannot find it yet, and a failure leaves
    // nothing to undo.
    if (!task->Init(0))
        return 0;
    m_tasks.push_back({HasName(name) ? name : "", task});
    return 1;
}

int CServer::RemoveTask(CTask* task)
{
    auto entry = std::find_if(m_tasks.begin(), m_tasks.end(),
                              [task](const TaskEntry& e) { return task && e.task == task; });
    if (entry == m_tasks.end())
        return 0;
    // Blanking keeps the list node alive for UpdateTasks, which may be standing on it; FindTask
    // skips the entry, and its name is free again at once.
    entry->task = nullptr;
    entry->name.clear();
    if (!m_updatingTasks)
        SweepRemovedTasks();
    return 1;
}

void CServer::SweepRemovedTasks()
{
    m_tasks.remove_if([](const TaskEntry& e) { return e.task == nullptr; });
}

CTask* CServer::FindTask(const char* name) const
{
    if (!HasName(name))
        return nullptr;
    for (const TaskEntry& entry : m_tasks)
    {
        if (entry.task && entry.name == name)
            return entry.task;
    }
    return nullptr;
}

CFrameTimer* CServer::GetTimer(const char* name) const
{
    for (const TimerEntry& entry : m_timers)
    {
        if (name && entry.name == name)
            return entry.timer.get();
    }
    return nullptr;
}

int CServer::ClassOf(int priority)
{
    if (priority == PRIORITY_FIRST)
        return CLASS_FIRST;
    if (priority == PRIORITY_LAST)
        return CLASS_LAST;
    return CLASS_MIDDLE;
}

int CServer::Subscribe(CComponent* component, int id, int priority)
{
    if (!component || !ValidEventId(id))
        return 0;
    m_subscribers[ClassOf(priority)][id].push_back(component);
    return 1;
}

void CServer::UnsubscribeAll(CComponent* component)
{
    for (auto& table : m_subscribers)
    {
        for (SubscriberList& list : table)
        {
            // Overwriting with null keeps every index in place, so a delivery in progress neither
            // skips nor repeats a subscriber.
            std::replace(list.begin(), list.end(), component, static_cast<CComponent*>(nullptr));
        }
    }
    if (m_deliveryDepth == 0)
        SweepRemovedSubscriptions();
}

void CServer::SweepRemovedSubscriptions()
{
    for (auto& table : m_subscribers)
    {
        for (SubscriberList& list : table)
            std::erase(list, nullptr);
    }
}

// Handlers may subscribe or unsubscribe (even destroy components) during delivery: the lists are
// walked by index, so growth is safe, and removals are swept once the outermost delivery is done.
int CServer::SendEvent(int id, int a, int b, int c)
{
    if (!ValidEventId(id))
        return 0;
    ++m_deliveryDepth;
    for (int cls : {CLASS_FIRST, CLASS_MIDDLE, CLASS_LAST})
    {
        SubscriberList& list = m_subscribers[cls][id];
        // The size is read again on each step, so a component that subscribes to this event and
        // class during delivery still receives it.
        for (size_t i = 0; i < list.size(); ++i)
        {
            if (CComponent* component = list[i])
                component->OnEvent(id, a, b, c);
        }
    }
    // A handler that sends an event raises the depth to 2; the inner call returns at 1 without
    // sweeping, because erasing would shift the indexes of the outer loop.
    if (--m_deliveryDepth == 0)
        SweepRemovedSubscriptions();
    return 1;
}

CServer* CreateServer()
{
    if (!g_server)
        g_server = new CServer();
    return g_server;
}

CServer* GetServer()
{
    return g_server;
}

bool DestroyServer()
{
    if (!g_server)
        return true;
    // Run is still using the object while it loops, so deleting it from a task or handler would
    // pull it from under its caller.
    if (g_server->IsRunning())
        return false;
    delete g_server;
    g_server = nullptr;
    return true;
}
