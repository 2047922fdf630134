/*
 * Tests the server, a single object that runs tasks frame by frame and delivers numbered events to
 * components. Run measures a frame with the "main" timer, updates the tasks in registration order
 * and then dispatches queued platform events, until a task or listener requests the end. The tests
 * drive this loop from inside, since Run blocks: scripted tasks advance the manual clock, push
 * events and call RequestQuit. Tasks and components are owned by the tests, and the server drops
 * them when they are destroyed.
 */
#include "core/Server.h"
#include "platform/clock/Clock.h"
#include "platform/events/Events.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <SDL2/SDL.h>
#include <string>
#include <thread>
#include <vector>

namespace
{
// A task whose behaviour each test writes as a function of the frame number (1-based).
class ScriptedTask : public CTask
{
public:
    // Init returns initResult: 1 lets the server accept the task, 0 makes AddTask refuse it.
    explicit ScriptedTask(std::function<void(int frame, float scale)> onUpdate = {}, int initResult = 1)
        : m_onUpdate(std::move(onUpdate)), m_initResult(initResult)
    {
    }
    int Init(int param) override
    {
        ++initCalls;
        return m_initResult;
    }
    void Update(float frameScale) override
    {
        // The scale is stored before the callback runs, so the size of the list is the number of
        // the current update, starting at 1. For a task with an interval this counts its own
        // updates, not the server's frames.
        scales.push_back(frameScale);
        if (m_onUpdate)
            m_onUpdate(static_cast<int>(scales.size()), frameScale);
    }
    int initCalls = 0;
    std::vector<float> scales;

private:
    std::function<void(int, float)> m_onUpdate;
    int m_initResult;
};

// Writes each event as "name:id,a,b,c" into a list shared by several recorders, so the order of
// delivery between them can be compared. The list is held by reference and must outlive the
// recorder.
class Recorder : public CComponent
{
public:
    Recorder(std::string name, std::vector<std::string>& log) : m_name(std::move(name)), m_log(log) {}
    void OnEvent(int id, int a, int b, int c) override
    {
        m_log.push_back(m_name + ":" + std::to_string(id) + "," + std::to_string(a) + "," +
                        std::to_string(b) + "," + std::to_string(c));
    }

private:
    std::string m_name;
    std::vector<std::string>& m_log;
};

Uint32 TestEventType()
{
    // SDL hands out a new type number at each registration. The static keeps the first one, so the
    // pushing and listening sides agree for the whole process.
    static Uint32 type = SDL_RegisterEvents(1);
    return type;
}

void PushTestEvent(int code)
{
    SDL_Event event{};
    event.type = TestEventType();
    event.user.code = code;
    SDL_PushEvent(&event);
}

void CountTestEvents(const platform::Event& event, void* context)
{
    // SDL may queue events of its own, such as window or device changes; the type check keeps them
    // out of the counts.
    if (event.userType == TestEventType())
        static_cast<std::vector<int>*>(context)->push_back(event.code);
}

class ServerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The manual clock is installed before the server exists and taken away after it is
        // destroyed, so the server never measures real time during a test.
        platform::SetClock(&m_clock);
        m_server = CreateServer();
        platform::DispatchPendingEvent(); // starts the queue so tests can push before Run
        while (platform::DispatchPendingEvent())
        {
        }
        platform::AddEventListener(CountTestEvents, &m_dispatched);
    }
    void TearDown() override
    {
        platform::RemoveEventListener(CountTestEvents, &m_dispatched);
        // Some tests quit with events still queued. They are discarded here so the next test in
        // the same process does not receive them.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        EXPECT_TRUE(DestroyServer());
        platform::SetClock(nullptr);
    }
    // Runs frames until `frames` updates of the driver task have happened; the driver advances the
    // clock by the given number of nominal frames after each update.
    void RunFrames(
        int frames, std::function<double(int)> nominalFramesAfter = [](int) { return 1.0; })
    {
        // The driver is a fixture member because it stays registered after this function returns.
        // It is added after the test's own tasks and so updates last in a frame: the time it adds
        // is measured by the next frame.
        m_driver = std::make_unique<ScriptedTask>(
            [=, this](int frame, float)
            {
                m_clock.AdvanceSeconds(nominalFramesAfter(frame) / 85.0);
                if (frame == frames)
                    m_server->RequestQuit();
            });
        ASSERT_EQ(m_server->AddTask(m_driver.get(), "driver", -1), 1);
        m_server->Run(85.0f);
    }

    platform::ManualClock m_clock;
    CServer* m_server = nullptr;
    std::unique_ptr<ScriptedTask> m_driver;
    std::vector<int> m_dispatched;
};
} // namespace

TEST_F(ServerTest, ServerIsASingletonThatCreateReturnsAgain)
{
    EXPECT_EQ(GetServer(), m_server);
    // A second call creates nothing and hands back the existing server.
    EXPECT_EQ(CreateServer(), m_server);
    ASSERT_NE(m_server->GetTimer("main"), nullptr);
    // Timer names are compared with case, as task names are.
    EXPECT_EQ(m_server->GetTimer("Main"), nullptr);
    EXPECT_TRUE(m_server->IsActive());
    EXPECT_FALSE(m_server->IsRunning());
}

TEST_F(ServerTest, DuplicateNameAndFailingInitAreRefused)
{
    ScriptedTask first, second, failing({}, 0);
    EXPECT_EQ(m_server->AddTask(&first, "input", -1), 1);
    EXPECT_EQ(m_server->AddTask(&second, "input", -1), 0);
    // The name is checked before Init is called, so a refused duplicate is left untouched. A task
    // that fails Init has run it once but is not kept in the list.
    EXPECT_EQ(second.initCalls, 0);
    EXPECT_EQ(m_server->AddTask(&failing, "failing", -1), 0);
    EXPECT_EQ(failing.initCalls, 1);
    EXPECT_EQ(m_server->FindTask("failing"), nullptr);
    EXPECT_EQ(m_server->FindTask("INPUT"), nullptr) << "task names are case-sensitive";

    RunFrames(2);
    EXPECT_EQ(first.scales.size(), 2u);
    EXPECT_TRUE(second.scales.empty());
    EXPECT_TRUE(failing.scales.empty());
}

TEST_F(ServerTest, UnnamedTasksNeverClash)
{
    ScriptedTask a, b, c;
    EXPECT_EQ(m_server->AddTask(&a, "", -1), 1);
    EXPECT_EQ(m_server->AddTask(&b, "", -1), 1);
    EXPECT_EQ(m_server->AddTask(&c, nullptr, -1), 1);
    // An empty name is never matched, which is also why several unnamed tasks can be registered
    // side by side.
    EXPECT_EQ(m_server->FindTask(""), nullptr);
}

TEST_F(ServerTest, TasksRunInRegistrationOrderWithTheFrameScaleOfTheirFrame)
{
    std::vector<std::string> order;
    ScriptedTask every([&](int, float) { order.push_back("every"); });
    ScriptedTask third([&](int, float) { order.push_back("third"); });
    ScriptedTask zero, one;
    m_server->AddTask(&every, "every", -1);
    // An interval of 3 updates the task on frames 3, 6 and 9. Intervals of -1, 0 and 1 all mean
    // every frame.
    m_server->AddTask(&third, "third", 3);
    m_server->AddTask(&zero, "zero", 0);
    m_server->AddTask(&one, "one", 1);
    // The driver, added last, makes frame n last n nominal frames (the first frame measures 0 -> 1.0).
    RunFrames(9, [](int frame) { return frame + 1.0; });

    ASSERT_EQ(every.scales.size(), 9u);
    EXPECT_EQ(zero.scales.size(), 9u);
    EXPECT_EQ(one.scales.size(), 9u);
    ASSERT_EQ(third.scales.size(), 3u);
    EXPECT_FLOAT_EQ(every.scales[0], 1.0f);
    // Updates 0, 1 and 2 belong to the frames at index 2, 5 and 8. The task gets the scale of that
    // one frame, not the sum since its last update: the third is 9, not 7 + 8 + 9 = 24.
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(third.scales[i], every.scales[3 * i + 2], 1e-6) << "update " << i;
    EXPECT_NEAR(third.scales[2], 9.0f, 1e-3);
    EXPECT_EQ(order[0], "every");
    EXPECT_EQ(order[3], "third") << "the third frame's updates in task order";
}

TEST_F(ServerTest, DisabledTaskIsSkippedAndItsCounterStands)
{
    ScriptedTask periodic;
    // The toggler is added first, so enabling the task on frame 3 takes effect within that same
    // frame. If disabled frames were counted too, updates would fall on frames 3 and 6, two
    // instead of one.
    ScriptedTask toggler([&](int frame, float) { periodic.SetEnabled(frame > 2); });
    periodic.SetEnabled(false);
    m_server->AddTask(&toggler, "toggler", -1);
    m_server->AddTask(&periodic, "periodic", 3);
    RunFrames(7);
    // Enabled from frame 3 on: counted frames 3, 4, 5 -> update; 6, 7 -> not yet.
    EXPECT_EQ(periodic.scales.size(), 1u);
}

TEST_F(ServerTest, TaskMayRemoveItselfOrTheNextTaskDuringUpdate)
{
    ScriptedTask victim;
    ScriptedTask self;
    ScriptedTask remover(
        [&](int frame, float)
        {
            if (frame == 2)
            {
                // Both removals happen while the server is walking its task list. The victim
                // misses frame 2 because its turn had not come yet, and the task behind it still
                // gets all 4 frames.
                EXPECT_EQ(m_server->RemoveTask(GetServer()->FindTask("remover")), 1);
                EXPECT_EQ(m_server->RemoveTask(&victim), 1);
            }
        });
    ScriptedTask after;
    m_server->AddTask(&remover, "remover", -1);
    m_server->AddTask(&victim, "victim", -1);
    m_server->AddTask(&after, "after", -1);
    RunFrames(4);
    EXPECT_EQ(remover.scales.size(), 2u);
    EXPECT_EQ(victim.scales.size(), 1u);
    EXPECT_EQ(after.scales.size(), 4u);
    EXPECT_EQ(m_server->FindTask("remover"), nullptr);
    // A task no longer in the list gives 0, so removing it twice is harmless.
    EXPECT_EQ(m_server->RemoveTask(&victim), 0);

    ScriptedTask again;
    EXPECT_EQ(m_server->AddTask(&again, "remover", -1), 1) << "the removed task's name is free again";
}

TEST_F(ServerTest, DestroyedTaskLeavesTheList)
{
    ScriptedTask kept;
    m_server->AddTask(&kept, "kept", -1);
    {
        // Leaving the inner scope destroys the task while it is registered. Its entry must go with
        // it, or Run below would call a dead object.
        ScriptedTask shortLived;
        m_server->AddTask(&shortLived, "short", -1);
    }
    EXPECT_EQ(m_server->FindTask("short"), nullptr);
    RunFrames(2);
    EXPECT_EQ(kept.scales.size(), 2u);
}

TEST_F(ServerTest, QuitFromATaskEndsRunBeforeAnyFurtherEventIsDispatched)
{
    ScriptedTask quitter(
        [&](int frame, float)
        {
            PushTestEvent(frame);
            // DestroyServer returns false and leaves the server alone while Run is on the stack.
            EXPECT_FALSE(DestroyServer()) << "the server cannot go while Run executes";
            if (frame == 3)
                m_server->RequestQuit();
        });
    m_server->AddTask(&quitter, "quitter", -1);
    m_server->Run(85.0f);
    EXPECT_EQ(quitter.scales.size(), 3u);
    // The event pushed on frame 1 or 2 is dispatched before the next frame begins. The one from
    // frame 3 stays in the queue because the request to quit is noticed first.
    EXPECT_EQ(m_dispatched, (std::vector<int>{1, 2}));
    EXPECT_FALSE(m_server->IsRunning());
}

TEST_F(ServerTest, QuitDuringEventDispatchEndsRunAfterTheNextPassOverTheTasks)
{
    platform::EventListener quitOnEvent = [](const platform::Event& event, void*)
    {
        if (event.userType == TestEventType())
            GetServer()->RequestQuit();
    };
    platform::AddEventListener(quitOnEvent, nullptr);
    ScriptedTask task(
        [](int frame, float)
        {
            if (frame == 2)
                PushTestEvent(0);
        });
    m_server->AddTask(&task, "task", -1);
    m_server->Run(85.0f);
    platform::RemoveEventListener(quitOnEvent, nullptr);
    // The event pushed on frame 2 is dispatched after that frame's tasks, and its listener asks to
    // quit. The tasks are still updated once more before Run returns, hence 3 and not 2.
    EXPECT_EQ(task.scales.size(), 3u);
}

// Deactivation pauses the main timer and blocks on the queue; a helper thread wakes the loop. The
// time spent inactive must not show up as a long frame once the application is active again.
TEST_F(ServerTest, InactiveLoopPausesTheTimerAndWaitsForAnEvent)
{
    // The waking thread reads this flag while the loop's thread sets it, so it has to be atomic.
    std::atomic<bool> resumed = false;
    struct Context
    {
        CServer* server;
        platform::ManualClock* clock;
        std::atomic<bool>* resumed;
        int wakeCalls = 0;
    } context{m_server, &m_clock, &resumed};
    platform::EventListener wake = [](const platform::Event& event, void* data)
    {
        auto* ctx = static_cast<Context*>(data);
        // An event dispatched before the timer is paused arrives too early to prove anything and
        // is ignored. Once resumed is set, further knocks still in the queue are ignored as well,
        // which keeps wakeCalls at 1.
        if (event.userType != TestEventType() || !ctx->server->GetTimer("main")->IsPaused() || *ctx->resumed)
            return;
        ++ctx->wakeCalls;
        // The clock moves before SetActive(true), so the 100 seconds fall wholly inside the pause.
        ctx->clock->AdvanceSeconds(100.0);
        *ctx->resumed = true;
        ctx->server->SetActive(true);
    };
    platform::AddEventListener(wake, &context);
    std::vector<std::string> received;
    Recorder watcher("watcher", received);
    watcher.Subscribe(EVENT_ACTIVE_CHANGE, 4);

    ScriptedTask task(
        [&](int frame, float)
        {
            // Each update adds two nominal frames. What frame 2 adds is lost in the pause, so
            // frame 3 measures no time and gets 1.0; frame 4 measures what frame 3 added and gets
            // 2.0.
            m_clock.AdvanceSeconds(2.0 / 85);
            if (frame == 2)
                m_server->SetActive(false);
            if (frame == 4)
                m_server->RequestQuit();
        });
    m_server->AddTask(&task, "task", -1);
    std::thread waker(
        [&]
        {
            // Events that arrive before the loop waits are ignored by the listener; keep knocking.
            while (!resumed)
            {
                PushTestEvent(7);
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
    m_server->Run(85.0f);
    // The thread uses local variables by reference and must have finished before they go out of
    // scope.
    waker.join();
    platform::RemoveEventListener(wake, &context);

    EXPECT_EQ(context.wakeCalls, 1);
    ASSERT_EQ(task.scales.size(), 4u);
    EXPECT_NEAR(task.scales[1], 2.0f, 1e-4);
    EXPECT_EQ(task.scales[2], 1.0f) << "first frame after resumption measured from the resumption";
    EXPECT_NEAR(task.scales[3], 2.0f, 1e-4);
    // The first argument of the activity event is the new state: 0 on deactivation, 1 on
    // resumption.
    EXPECT_EQ(received, (std::vector<std::string>{"watcher:1,0,0,0", "watcher:1,1,0,0"}));
}

TEST_F(ServerTest, EventsAreDeliveredFirstClassThenMiddleThenLast)
{
    std::vector<std::string> log;
    Recorder a("A", log), b("B", log), c("C", log), d("D", log), other("other", log);
    a.Subscribe(EVENT_INPUT, PRIORITY_LAST);
    b.Subscribe(EVENT_INPUT, PRIORITY_FIRST);
    c.Subscribe(EVENT_INPUT, 4);
    d.Subscribe(EVENT_INPUT, PRIORITY_FIRST);
    other.Subscribe(EVENT_DISPLAY_MODE, 0);
    EXPECT_EQ(a.SendEvent(EVENT_INPUT, 1, -2, 3), 1);
    // B and D share the first class and keep their order of subscription. C's priority of 4 lies
    // between the two ends, and A comes last although it subscribed first.
    EXPECT_EQ(log, (std::vector<std::string>{"B:6,1,-2,3", "D:6,1,-2,3", "C:6,1,-2,3", "A:6,1,-2,3"}));
}

TEST_F(ServerTest, DoubleSubscriptionDeliversTwiceAndDestructionRemovesBoth)
{
    std::vector<std::string> log;
    {
        Recorder twice("twice", log);
        twice.Subscribe(3, 5);
        twice.Subscribe(3, 5);
        m_server->SendEvent(3, 0, 0, 0);
        // Subscriptions are not merged: the same id and priority given twice means two calls for
        // one event.
        EXPECT_EQ(log.size(), 2u);
    }
    log.clear();
    m_server->SendEvent(3, 0, 0, 0);
    EXPECT_TRUE(log.empty());
}

TEST_F(ServerTest, HandlerMayUnsubscribeOthersDuringDelivery)
{
    std::vector<std::string> log;
    auto late = std::make_unique<Recorder>("late", log);
    struct Killer : CComponent
    {
        std::unique_ptr<Recorder>* target;
        // Resetting the pointer destroys a component that is still waiting for this very event.
        // Its subscription must vanish during delivery, without stopping the event from reaching
        // the middle class.
        void OnEvent(int, int, int, int) override { target->reset(); }
    } killer;
    killer.target = &late;
    Recorder middle("middle", log);
    killer.Subscribe(2, PRIORITY_FIRST);
    late->Subscribe(2, PRIORITY_FIRST);
    middle.Subscribe(2, 7);
    m_server->SendEvent(2, 0, 0, 0);
    EXPECT_EQ(log, std::vector<std::string>{"middle:2,0,0,0"});
}

TEST_F(ServerTest, EventIdsOutsideTheTablesAreRefused)
{
    std::vector<std::string> log;
    Recorder r("r", log);
    // The ids just below and above the tables are tried along with a distant one; 9 is the highest
    // id accepted.
    for (int id : {-1, 10, 1000})
    {
        EXPECT_EQ(m_server->Subscribe(&r, id, 1), 0);
        EXPECT_EQ(m_server->SendEvent(id, 0, 0, 0), 0);
    }
    EXPECT_EQ(m_server->Subscribe(&r, 9, 1), 1);
    EXPECT_TRUE(log.empty());
}

TEST(ServerLifetimeTest, ComponentsWithoutAServerDoNothing)
{
    // A component may outlive the server or exist before it, so its calls have to cope with there
    // being none. Sending then gives 0, and destroying a server that does not exist counts as
    // success.
    ASSERT_EQ(GetServer(), nullptr);
    std::vector<std::string> log;
    Recorder r("r", log);
    r.Subscribe(EVENT_INPUT, 1);
    EXPECT_EQ(r.SendEvent(EVENT_INPUT, 0, 0, 0), 0);
    EXPECT_TRUE(DestroyServer());
}
