/*
 * Drives the input task through simulated devices: a test records raw keyboard or mouse data, runs
 * one update, and compares the events that the recorder received from the server. The fixture
 * supplies the screen size, the answers to message boxes and the log sink, so pointer limits,
 * questions and fatal errors can be checked without a real screen or user. The recorder holds the
 * events of one frame at a time, in delivery order.
 */
#include "input/KelvoInput.h"
#include "core/Log.h"
#include "InputEventRecorder.h"
#include "platform/display/DisplayModes.h"
#include "platform/message_box/MessageBox.h"
#include "support/BoxAnswers.h"
#include "support/LogCapture.h"
#include "support/Messages.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace platform;

namespace
{

class KelvoInputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // These two sizes are the limits that the pointer is clamped to in the tests below.
        m_screen.screenWidth = 640;
        m_screen.screenHeight = 480;
        SetDisplayModes(&m_screen);
        SetMessageBoxResponder(&m_answers);
        GetLog()->SetPrimarySink(&m_sink);
        // Lets a fatal error return to the test, where the captured text can be checked, instead
        // of ending the process.
        GetLog()->SetExitOnError(false);
        CreateServer();
        ASSERT_NE(CreateInput(nullptr, nullptr), nullptr);
        m_recorder = std::make_unique<InputEventRecorder>();
    }
    void TearDown() override
    {
        // Undoes the setup in reverse: the recorder is subscribed through the server and must go
        // before it. The responder, sink and screen are members of this fixture, so the global
        // pointers to them are cleared before it is destroyed.
        m_recorder.reset();
        DestroyInput();
        DestroyServer();
        GetLog()->SetExitOnError(true);
        GetLog()->SetPrimarySink(nullptr);
        SetMessageBoxResponder(nullptr);
        SetDisplayModes(nullptr);
    }
    IKelvoInput& Input() { return *GetInput(); }
    std::vector<InputEvent> Frame()
    {
        // Clearing first means the result holds this update's events only, returned as a copy that
        // later frames leave alone.
        m_recorder->events.clear();
        Input().Update(1.0f);
        return m_recorder->events;
    }
    void Move(int dx, int dy)
    {
        // A zero offset is not recorded at all. Negative offsets travel as their unsigned 32-bit
        // equivalent, so -1 is sent as 0xffffffff.
        if (dx)
            Input().GetMouse()->Record(MOUSE_OFFSET_X, uint32_t(dx), 0);
        if (dy)
            Input().GetMouse()->Record(MOUSE_OFFSET_Y, uint32_t(dy), 0);
    }

    TableDisplayModes m_screen;
    support::BoxAnswers m_answers{true};
    support::LogCapture m_sink;
    std::unique_ptr<InputEventRecorder> m_recorder;
};
} // namespace

TEST_F(KelvoInputTest, RegistersAsTheInputTaskWithBothDevicesAcquired)
{
    EXPECT_EQ(GetServer()->FindTask("input"), GetInput());
    EXPECT_TRUE(Input().GetKeyboard()->IsAcquired());
    EXPECT_TRUE(Input().GetMouse()->IsAcquired());
    // A second creation hands back the existing instance. TearDown destroys the input again after
    // this test has done so, which must be harmless.
    EXPECT_EQ(CreateInput(nullptr, nullptr), GetInput());
    DestroyInput();
    EXPECT_EQ(GetServer()->FindTask("input"), nullptr);
}

TEST_F(KelvoInputTest, APressAndReleaseInOneFrameGiveDownThenUp)
{
    Input().GetKeyboard()->Record(KEY_ESCAPE, 0x80, 0);
    Input().GetKeyboard()->Record(KEY_ESCAPE, 0x00, 1);
    Input().GetKeyboard()->Record(KEY_PAGE_DOWN, 0x80, 2);
    const std::vector<InputEvent> expected = {
        {INPUT_KEYDOWN, DIK_ESCAPE, 1}, {INPUT_KEYUP, DIK_ESCAPE, 0}, {INPUT_KEYDOWN, DIK_NEXT, 1}};
    EXPECT_EQ(Frame(), expected);
    // The records were used up by the first update, so a held key does not repeat.
    EXPECT_TRUE(Frame().empty());
}

TEST_F(KelvoInputTest, MotionIsAppliedBeforeEachButtonAndAtTheEnd)
{
    Move(10, 20);
    // Brings the pointer to (10, 20) and discards that event, so the sequence below starts from a
    // known place.
    Frame();
    Move(5, 0);
    Input().GetMouse()->Record(MOUSE_OFFSET_BUTTON0, 0x80, 0);
    Move(3, 0);
    Move(0, 4);
    Input().GetMouse()->Record(MOUSE_OFFSET_BUTTON0 + 1, 0x80, 0);
    Input().GetMouse()->Record(MOUSE_OFFSET_BUTTON0 + 1, 0x00, 0);
    // The third button yields no event, and it does not split the motion either.
    Input().GetMouse()->Record(MOUSE_OFFSET_BUTTON0 + 2, 0x80, 0);
    Input().GetMouse()->Record(MOUSE_OFFSET_BUTTON0, 0x00, 0);
    Move(-1, 0);
    const std::vector<InputEvent> expected = {
        {INPUT_MOUSEMOVE, 15, 20},   {INPUT_LBUTTONDOWN, 15, 20}, {INPUT_MOUSEMOVE, 18, 24},
        {INPUT_RBUTTONDOWN, 18, 24}, {INPUT_RBUTTONUP, 18, 24},   {INPUT_LBUTTONUP, 18, 24},
        {INPUT_MOUSEMOVE, 17, 24},
    };
    EXPECT_EQ(Frame(), expected);
}

TEST_F(KelvoInputTest, ThePointerStopsAtZeroAndAtTheScreenSize)
{
    Move(-50, -50);
    EXPECT_EQ(Frame(), (std::vector<InputEvent>{{INPUT_MOUSEMOVE, 0, 0}}));
    // The limit is the screen size itself, not size - 1: x stops at 640, and below 479 + 5 stops
    // at 480.
    Move(700, 479);
    EXPECT_EQ(Frame(), (std::vector<InputEvent>{{INPUT_MOUSEMOVE, 640, 479}}));
    Move(0, 5);
    EXPECT_EQ(Frame(), (std::vector<InputEvent>{{INPUT_MOUSEMOVE, 640, 480}}));
}

TEST_F(KelvoInputTest, WheelStepsAreSummedOncePerFrameWithEachDeltaTruncated)
{
    const struct
    {
        std::vector<int32_t> deltas;
        // Each delta is divided by 120 and cut toward zero before summing: 60 and 60 give 0 + 0,
        // not 1, and -119 with 360 gives 0 + 3.
        int steps; // 0: no wheel event
    } cases[] = {{{120, -240}, -1}, {{60, 60}, 0}, {{-119, 360}, 3}, {{240}, 2}};
    for (const auto& wheel : cases)
    {
        for (int32_t delta : wheel.deltas)
        {
            Input().GetMouse()->Record(MOUSE_OFFSET_WHEEL, uint32_t(delta), 0);
        }
        const auto events = Frame();
        if (wheel.steps == 0)
        {
            EXPECT_TRUE(events.empty());
        }
        else
        {
            EXPECT_EQ(events, (std::vector<InputEvent>{{INPUT_WHEEL, wheel.steps, 0}}));
        }
    }
}

TEST_F(KelvoInputTest, DeactivationReleasesBothDevicesAndActivationTakesThemBackSilently)
{
    GetServer()->SetActive(false);
    EXPECT_FALSE(Input().GetKeyboard()->IsAcquired());
    EXPECT_FALSE(Input().GetMouse()->IsAcquired());
    GetServer()->SetActive(true);
    EXPECT_TRUE(Input().GetKeyboard()->IsAcquired());
    EXPECT_TRUE(Input().GetMouse()->IsAcquired());
    // Neither a question nor a log message may come from an ordinary switch away and back.
    EXPECT_TRUE(m_answers.questions.empty());
    EXPECT_TRUE(m_sink.texts.empty());
}

TEST_F(KelvoInputTest, ALostDeviceIsAcquiredAgainAndReadInTheSameFrame)
{
    Input().GetKeyboard()->LoseInput();
    // Recorded while the device is lost, so this key must not turn up as an event.
    Input().GetKeyboard()->Record(KEY_ESCAPE, 0x80, 0);
    EXPECT_TRUE(Frame().empty());
    Input().GetKeyboard()->LoseInput();
    EXPECT_TRUE(Frame().empty());
    EXPECT_TRUE(Input().GetKeyboard()->IsAcquired());
    Input().GetKeyboard()->Record(KEY_ESCAPE, 0x80, 0);
    EXPECT_EQ(Frame(), (std::vector<InputEvent>{{INPUT_KEYDOWN, DIK_ESCAPE, 1}}));
}

TEST_F(KelvoInputTest, After256FailedAcquisitionsTheUserIsAskedAndNoEndsTheProgram)
{
    // Releases both devices, so each update has to try acquiring them again. Only the mouse is
    // made to refuse.
    GetServer()->SetActive(false);
    Input().GetMouse()->RefuseAcquisition(true);
    for (int frame = 0; frame < 255; ++frame)
    {
        Frame();
    }
    EXPECT_TRUE(m_answers.questions.empty());
    // The 256th failure in a row brings up the question. The answer is yes, so nothing is logged
    // and counting restarts from zero.
    Frame();
    ASSERT_EQ(m_answers.questions, std::vector<std::string>{"Warning:|Can't acquire mouse. Continue?"});
    EXPECT_TRUE(m_sink.texts.empty()) << "Yes goes on";

    m_answers.answer = false;
    for (int frame = 0; frame < 255; ++frame)
    {
        Frame();
    }
    EXPECT_EQ(m_answers.questions.size(), 1u) << "the count starts again after the question";
    Frame();
    EXPECT_EQ(m_answers.questions.size(), 2u);
    EXPECT_THAT(m_sink.texts, testing::ElementsAre(
                                  support::SaysFirst("IKelvoInput::GetMouseData() -> Can't acquire device")));
    EXPECT_TRUE(Input().GetKeyboard()->IsAcquired()) << "the keyboard was acquired again on its own";
}

TEST(KelvoInput, WithoutAServerInitialisingIsFatal)
{
    // Uses no fixture, so no server exists; one left over from another test would make the check
    // below meaningless.
    ASSERT_EQ(GetServer(), nullptr);
    support::LogCapture sink;
    GetLog()->SetPrimarySink(&sink);
    GetLog()->SetExitOnError(false);
    EXPECT_EQ(CreateInput(nullptr, nullptr), nullptr);
    // Restored before the expectation and before the local sink goes out of scope, so the log
    // keeps no pointer to it.
    GetLog()->SetExitOnError(true);
    GetLog()->SetPrimarySink(nullptr);
    EXPECT_THAT(sink.texts, testing::ElementsAre(support::SaysFirst(
                                "IKelvoInput::Initialize() -> Server must be initialized first")));
}
