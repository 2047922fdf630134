#include "render/ShowRenderer.h"
#include "core/Server.h"
#include "OpenGL/OpenGLDevice.h"
#include "OpenGL/OpenGLWindow.h"
#include "platform/events/Events.h"
#include "render/OffscreenFrame.h"
#include "render/RenderProgress.h"
#include "show/ShowStartup.h"
#include "show/ShowTask.h"
#include "sound/SoundSystem.h"
#include "ui/ControlPanel.h"
#include <cmath>
#include <cstdio>

namespace render
{
namespace
{
constexpr float FRAME_RATE = 85.0f; // the player's nominal rate: frame scales are measured against it
constexpr const char* CAPTION = "showtool render";
// Escape's fade-out takes 200 nominal frames; it tells how long a render that ends with it will be.
constexpr double FADE_OUT_SECONDS = 200.0 / FRAME_RATE;

uint64_t PlannedFrames(const RenderSettings& settings)
{
    if (settings.seconds)
        return static_cast<uint64_t>(std::llround(*settings.seconds * settings.rate.PerSecond()));
    if (auto escape = EscapeTime(settings.actions))
        return settings.rate.FrameAt(*escape + FADE_OUT_SECONDS) + 2;
    return 0;
}

PointerPosition ButtonCentre(const CShowTask* show, int id)
{
    if (show != nullptr && show->Panel() != nullptr)
        for (const UI_BUTTON& button : show->Panel()->GetButtons())
            if (button.id == id)
                return {(button.hit.left + button.hit.right) / 2, (button.hit.top + button.hit.bottom) / 2};
    return {0, 0};
}

// The frame being rendered, from its start (before the show's update) to its end (after it).
class FrameLoop
{
public:
    FrameLoop(const RenderSettings& settings, VirtualClock& clock, FrameSink& sink, OffscreenFrame& target)
        : m_settings(settings), m_clock(clock), m_sink(sink), m_target(target),
          m_schedule(settings.actions, settings.rate, [this](int id) { return ButtonCentre(m_show, id); }),
          m_lastFrame(settings.seconds ? PlannedFrames(settings) : UINT64_MAX),
          m_progress(PlannedFrames(settings), settings.progress, settings.who)
    {
    }

    void SetShow(const CShowTask* show) { m_show = show; }

    void Begin()
    {
        m_target.Bind();
        const uint64_t frame = m_clock.Frame();
        if (frame == 0)
            m_progress.Start();
        const size_t samples = m_settings.rate.SamplesOf(frame, AUDIO_RATE);
        m_audio.resize(samples * 2);
        GetSoundSystem()->GetMixer().Mix(m_audio.data(), samples);
        if (!m_sink.WriteAudio(m_audio.data(), samples))
            Fail();
        std::optional<PointerPosition> pointer;
        const std::vector<InputEvent> events = m_schedule.EventsFor(frame, pointer);
        if (pointer)
            MovePointer(pointer->x, pointer->y);
        for (const InputEvent& event : events)
            GetServer()->SendEvent(EVENT_INPUT, event.type, event.b, event.c);
    }

    void End()
    {
        if (m_settings.observer != nullptr && m_show != nullptr)
            m_settings.observer->FrameDrawn(m_clock.Frame(), *m_show);
        if (!m_failed && !m_sink.WriteFrame(m_target.Read().data()))
            Fail();
        const uint64_t done = m_clock.Frame() + 1;
        m_progress.FrameDone(done);
        m_clock.SetFrame(done);
        if (done >= m_lastFrame)
            GetServer()->RequestQuit();
    }

    bool Failed() const { return m_failed; }
    uint64_t FramesDone() const { return m_clock.Frame(); }
    RenderProgress& Progress() { return m_progress; }

    // Where a user's pointer would be: over the window, away from the panel's buttons.
    void ParkPointer() { MovePointer(GetDevice()->clientWidth - 1, 0); }

private:
    void Fail()
    {
        m_failed = true;
        GetServer()->RequestQuit();
    }

    static void MovePointer(int x, int y) { GetDevice()->GetWindow()->GetHandle()->WarpPointer(x, y); }

    const RenderSettings& m_settings;
    VirtualClock& m_clock;
    FrameSink& m_sink;
    OffscreenFrame& m_target;
    InputSchedule m_schedule;
    const CShowTask* m_show = nullptr;
    uint64_t m_lastFrame;
    RenderProgress m_progress;
    std::vector<float> m_audio;
    bool m_failed = false;
};

// Runs the loop's frame start where the player's input task runs: before the show.
class CFrameStartTask : public CTask
{
public:
    explicit CFrameStartTask(FrameLoop& loop) : m_loop(loop) {}
    int Init(int param) override { return 1; }
    void Update(float frameScale) override { m_loop.Begin(); }

private:
    FrameLoop& m_loop;
};

class CFrameEndTask : public CTask
{
public:
    explicit CFrameEndTask(FrameLoop& loop) : m_loop(loop) {}
    int Init(int param) override { return 1; }
    void Update(float frameScale) override { m_loop.End(); }

private:
    FrameLoop& m_loop;
};

bool OpenDisplay(const RenderSettings& settings, OffscreenFrame& target, std::string& error)
{
    COpenGLDevice* device = GetDevice();
    device->stencilBits = 0;
    device->aspectWidth = SHOW_DESIGN_WIDTH;
    device->aspectHeight = SHOW_DESIGN_HEIGHT;
    if (!device->CreateWindowed(nullptr, settings.width, settings.height, 24, 0, nullptr) ||
        device->GetWindow() == nullptr || device->context == nullptr)
    {
        error = "no OpenGL window could be made to render in (a display is needed; Xvfb serves)";
        return false;
    }
    device->GetWindow()->GetHandle()->SetTitle(CAPTION);
    return target.Create(settings.width, settings.height, error);
}

// A render follows no window activation: the window losing the focus (to another program, or to another
// render on the same screen) must neither pause the loop nor reset the drawing state in the middle of a
// video. A request to quit (Ctrl-C) stops the render, and then it writes nothing.
bool FilterWindowEvents(const platform::Event& event, void* interrupted)
{
    if (event.kind == platform::Event::WINDOW &&
        (event.change == platform::Event::FOCUS_GAINED || event.change == platform::Event::FOCUS_LOST))
        return false;
    if (event.kind == platform::Event::QUIT)
        *static_cast<bool*>(interrupted) = true;
    return true;
}

int Report(const RenderSettings& settings, const std::string& message)
{
    std::fprintf(stderr, "%s: %s\n", settings.who, message.c_str());
    return 1;
}
} // namespace

int RenderShow(const RenderSettings& settings)
{
    VirtualClock clock(settings.rate);
    platform::SetClock(&clock);
    static bool interrupted = false;
    platform::SetEventFilter(FilterWindowEvents, &interrupted);
    MountShow();
    // Goes before the device, whose context it lives in.
    auto target = std::make_unique<OffscreenFrame>();
    std::string error;
    if (!OpenDisplay(settings, *target, error))
        return Report(settings, error);
    std::unique_ptr<FrameSink> opened;
    FrameSink* sink = settings.sink;
    if (sink == nullptr)
    {
        opened = OpenOutput(settings.output, settings.width, settings.height, settings.rate, error);
        if (!opened)
            return Report(settings, error);
        sink = opened.get();
    }
    // The mixer is pulled by the render itself: no audio device is opened.
    CreateSoundSystem()->SetGlobalVolume(100);

    FrameLoop loop(settings, clock, *sink, *target);
    loop.ParkPointer();
    CFrameStartTask start(loop);
    CFrameEndTask end(loop);
    GetServer()->AddTask(&start, "render frame start", -1);
    CShowTask* show = StartShow(true);
    loop.SetShow(show);
    GetServer()->AddTask(&end, "render frame end", -1);
    target->Bind();
    GetServer()->Run(FRAME_RATE);

    int exitCode = 0;
    if ((interrupted || loop.Failed()) && settings.progress == ProgressStyle::Terminal)
        std::fputc('\n', stderr); // below the progress line
    if (interrupted)
        exitCode = Report(settings, "stopped before the end; nothing is written");
    else if (loop.Failed() || !sink->Finish())
        exitCode = Report(settings, sink->Error());
    else
        loop.Progress().Finish(loop.FramesDone());
    opened.reset();
    target.reset();
    GetServer()->RemoveTask(&start);
    GetServer()->RemoveTask(&end);
    EndShow(show);
    platform::SetClock(nullptr);
    return exitCode;
}
} // namespace render
