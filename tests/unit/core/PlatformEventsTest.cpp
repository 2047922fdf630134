/*
 * Tests event delivery and message boxes in the platform layer. Events pushed to the SDL queue are
 * taken off one at a time by DispatchPendingEvent, which calls the listeners in the order they
 * were added and returns false once the queue is empty. Boxes and questions go to an installed
 * responder, or to standard error when there is neither a responder nor a display. Listeners and
 * responders are registered by pointer to local objects, so each test removes its own before it
 * ends.
 */
#include "platform/events/Events.h"
#include "platform/message_box/MessageBox.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <SDL2/SDL.h>
#include <string>
#include <vector>

namespace
{
struct Listener
{
    std::string name;
    std::vector<std::string>* calls;
    Listener* removeOnCall = nullptr;
};

// One function serves several listeners: a registration is identified by function and context
// together, so removing one Listener leaves the others in place.
void Record(const platform::Event& event, void* context)
{
    auto* self = static_cast<Listener*>(context);
    self->calls->push_back(self->name + ":" + std::to_string(event.code));
    if (self->removeOnCall)
        platform::RemoveEventListener(Record, self->removeOnCall);
}

void Push(int code)
{
    SDL_Event event{};
    event.type = SDL_USEREVENT;
    event.user.code = code;
    // SDL_PushEvent returns 1 when the event was queued, 0 when a filter dropped it and a negative
    // value on failure.
    ASSERT_EQ(SDL_PushEvent(&event), 1);
}

void Drain()
{
    while (platform::DispatchPendingEvent())
    {
    }
}
} // namespace

TEST(PlatformEventsTest, ListenersHearEveryEventInTheOrderTheyWereAdded)
{
    // Events left in the queue from earlier would otherwise be recorded and spoil the expected
    // list.
    Drain();
    std::vector<std::string> calls;
    Listener first{"first", &calls}, second{"second", &calls};
    platform::AddEventListener(Record, &first);
    platform::AddEventListener(Record, &second);
    EXPECT_FALSE(platform::DispatchPendingEvent()) << "empty queue";
    Push(1);
    Push(2);
    platform::WaitForEvent(); // returns at once: an event is queued, and it stays there
    EXPECT_TRUE(calls.empty());
    Drain();
    EXPECT_EQ(calls, (std::vector<std::string>{"first:1", "second:1", "first:2", "second:2"}));
    platform::RemoveEventListener(Record, &first);
    platform::RemoveEventListener(Record, &second);
}

TEST(PlatformEventsTest, ListenerMayRemoveItselfOrOthersWhileAnEventIsDelivered)
{
    Drain();
    std::vector<std::string> calls;
    Listener a{"a", &calls}, b{"b", &calls}, c{"c", &calls};
    a.removeOnCall = &b;
    c.removeOnCall = &c;
    platform::AddEventListener(Record, &a);
    platform::AddEventListener(Record, &b);
    platform::AddEventListener(Record, &c);
    Push(1);
    Push(2);
    Drain();
    // On event 1, a removes b before its turn, then c hears the event and removes itself. Event 2
    // finds only a, whose second attempt to remove b has no effect.
    EXPECT_EQ(calls, (std::vector<std::string>{"a:1", "c:1", "a:2"}));
    platform::RemoveEventListener(Record, &a);
}

namespace
{
struct Answering : platform::IMessageBoxResponder
{
    std::vector<std::string> seen;
    bool answer = true;
    void Shown(const char* caption, const char* text, platform::BoxIcon icon) override
    {
        seen.push_back(std::string(caption) + "|" + text + "|" + std::to_string(static_cast<int>(icon)));
    }
    bool Answer(const char* caption, const char* text) override
    {
        // The leading question mark tells questions apart from plain boxes in the shared list.
        seen.push_back(std::string("?") + caption + "|" + text);
        return answer;
    }
};
} // namespace

TEST(MessageBoxTest, ResponderSeesBoxesAndAnswersQuestions)
{
    Answering responder;
    platform::SetMessageBoxResponder(&responder);
    platform::ShowMessageBox("Warning:", "low", platform::BoxIcon::Warning);
    EXPECT_TRUE(platform::AskYesNo("Question", "Use a window?"));
    responder.answer = false;
    EXPECT_FALSE(platform::AskYesNo("Question", "Again?"));
    platform::SetMessageBoxResponder(nullptr);
    EXPECT_EQ(responder.seen,
              (std::vector<std::string>{"Warning:|low|1", "?Question|Use a window?", "?Question|Again?"}));
}

TEST(MessageBoxTest, WithoutADisplayBoxesReturnAtOnceAndQuestionsAreAnsweredNo)
{
    // With both variables unset no display can be found. A box that waited for a click would hang
    // here, so the text goes to standard error and a question counts as answered no.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    testing::internal::CaptureStderr();
    platform::ShowMessageBox("Error:", "no display here", platform::BoxIcon::Error);
    EXPECT_FALSE(platform::AskYesNo("Question", "Use a window?"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error: no display here\nQuestion Use a window?\n");
}
