/*
 * Three sources drive the show: frames through Update, window and input events through OnEvent,
 * and the sound system's notices through OnSoundEvent. Keys, panel buttons and desktop controls
 * become a PlayerCommand and meet in OnPlayerCommand, which acts on the sound system, camera,
 * volume or fade and then lets the desktop follow. A null m_scene marks a show that did not load,
 * and code that needs the scene returns early on it. Auto-play is a small state machine over
 * m_autoPlay, m_waiting and m_waitStart, stepped by Update, or by wake ticks while the application
 * is inactive.
 */
#include "show/ShowTask.h"
#include "core/Advice.h"
#include "core/Log.h"
#include "GL3D/Mesh.h"
#include "GL3D/Scene.h"
#include "GL3D/SceneRender.h"
#include "input/KelvoInput.h"
#include "OpenGL/Font.h"
#include "OpenGL/OpenGLDevice.h"
#include "OpenGL/OpenGLWindow.h"
#include "OpenGL/SharedState.h"
#include "platform/clock/Clock.h"
#include "platform/display/DesktopIdentity.h"
#include "platform/events/WakeTicks.h"
#include "show/Equalizer.h"
#include "show/SlideSurface.h"
#include "show/TrackNotes.h"
#include "sound/SoundSystem.h"
#include "ui/ControlPanel.h"
#include "ui/PanelLayout.h"
#include <cstdlib>
#include <GL/gl.h>
#include <string>

namespace
{
constexpr uint32_t SCENE_TEXTURE_FORMAT = 0x8051; // GL_RGB8
// With GL_EXP2 a point at distance z keeps e^-(density * z)^2 of its colour: at 1000 units that is
// e^-0.36, about 0.70.
constexpr float FOG_DENSITY = 0.0006f;

uint32_t Now()
{
    return platform::GetClock().Milliseconds();
}

// The unsigned subtraction stays right when the millisecond clock wraps: from 0xFFFFFF00 to
// 0x00000100 it gives 512 ms, so 0.512 s.
float SecondsSince(uint32_t start, uint32_t now)
{
    return static_cast<float>(now - start) * 0.001f;
}
// The panel's buttons, by the ids of UI_BUTTON_STOP to UI_BUTTON_NEXT; other ids give nothing.
PlayerCommand PanelButtonCommand(int id)
{
    switch (id)
    {
    case UI_BUTTON_STOP:
        return PlayerCommand::Stop;
    case UI_BUTTON_PLAY:
        return PlayerCommand::Play;
    case UI_BUTTON_PAUSE:
        return PlayerCommand::Pause;
    case UI_BUTTON_PREVIOUS:
        return PlayerCommand::PreviousTrack;
    case UI_BUTTON_NEXT:
        return PlayerCommand::NextTrack;
    default:
        return PlayerCommand::None;
    }
}

// The player buttons (not the scroll arrows) are reported in the log as the player's keys are.
std::string PlayerButtonName(int id)
{
    // The range test relies on the player buttons' ids running without a gap from UI_BUTTON_STOP
    // to UI_BUTTON_NEXT. An empty name makes OnPlayerCommand fall back to the command's own name.
    if (id < UI_BUTTON_STOP || id > UI_BUTTON_NEXT)
        return {};
    for (const ui::ButtonLayout& button : ui::PANEL_BUTTONS)
        if (button.id == id)
            return std::string("button '") + button.name + "'";
    return {};
}
} // namespace

CShowTask::CShowTask() = default;

CShowTask::~CShowTask()
{
    // The ticks, the event listener and the sound callback go first: the last two hold this task's
    // address and must not reach it once its members are being torn down.
    platform::StopWakeTicks();
    platform::RemoveEventListener(OnPlatformEvent, this);
    if (SoundSystem* sound = GetSoundSystem())
        sound->SetCallback(nullptr, nullptr); // the sound system outlives the show
    m_media.Close();
    // Release clears the textures of passes found in the scene, so it has to run before the scene
    // is destroyed.
    m_slideShow.Release();
    m_font.reset();
    m_scene.reset();
    m_panel.reset();
}

// The leading :: reaches the free function of the same name; without it the lookup would stop at
// this member. The sound system has to exist by now, as it is dereferenced here.
void CShowTask::LoadConfig(bool ownMusic)
{
    ::LoadConfig(m_parameters, *GetSoundSystem(), ownMusic);
}

int CShowTask::Init(int param)
{
    // Init returns 1 on every path, so the result does not tell a failed load; a null m_scene
    // does.
    if (param != 0)
        return 1;
    GetSoundSystem()->SetCallback(OnSoundEvent, this);
    platform::AddEventListener(OnPlatformEvent, this);
    m_font = std::make_unique<CFont>();
    CreateFont();
    glHint(GL_FOG_HINT, GL_NICEST);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    Subscribe(EVENT_INPUT, PRIORITY_FIRST);
    Subscribe(EVENT_DISPLAY_MODE, PRIORITY_LAST);
    Subscribe(EVENT_ACTIVE_CHANGE, PRIORITY_LAST);
    m_volume = CPlayerVolume(GetSoundSystem()->GetGlobalVolume());
    if (!LoadScene())
    {
        m_scene.reset(); // only reached when errors do not end the program: the show then draws nothing
        return 1;
    }
    m_panel = std::make_unique<CControlPanel>();
    m_panel->Init(m_font.get());
    const COpenGLDevice& device = *GetDevice();
    // Remembering the area the panel was built for lets FitToDrawingArea ignore a display event
    // that changes nothing.
    m_fittedArea = {device.areaLeft, device.areaTop, device.width, device.height};
    // Music without a show has begun before the stage was built (StartOwnMusic).
    if (GetSoundSystem()->IsPlaying())
        ShowTrackNotes(*m_panel, *GetSoundSystem());
    else
        ShowCredits(*m_panel, true);
    return 1;
}

// The text is made for the drawing area's height: as sharp, and as large beside the panel's pictures, at
// any size as at 768 lines.
void CShowTask::CreateFont()
{
    m_fontAreaHeight = GetDevice()->height;
    // This also runs on later resizes. The CFont object is refilled, not replaced, so the pointer
    // handed to the panel in Init stays valid.
    m_font->Release();
    m_font->dotsPerInch = PanelTextResolution(m_fontAreaHeight);
    if (m_font->Create("Tahoma", 8, 0, 0, 0))
        m_font->UploadTexture();
}

void CShowTask::FitToDrawingArea()
{
    const COpenGLDevice& device = *GetDevice();
    const DrawingArea area{device.areaLeft, device.areaTop, device.width, device.height};
    if (area == m_fittedArea)
        return;
    m_fittedArea = area;
    // Only the height decides the text's resolution: going from 1024x768 to 1280x768 refits the
    // panel alone, going to 1280x1024 also makes the font again, before the panel is fitted.
    if (device.height != m_fontAreaHeight)
        CreateFont();
    m_panel->FitToDevice();
}

bool CShowTask::LoadScene()
{
    m_scene = std::make_unique<GL3D_SCENE>();
    m_scene->SetTextureFolder("Textures");
    if (!m_scene->Load("scene.kvf", nullptr))
    {
        GetLog()->Error(
            "Failed to load scene.kvf: the scene file of the archive is cut short or is no scene. %s",
            advice::SCENE_FILE);
        // m_scene is still set here and holds an incomplete scene; Init drops it on false.
        return false;
    }
    m_scene->shadows = 0;
    m_scene->LoadTextures(0, 0xFFFFFFFF, SCENE_TEXTURE_FORMAT);
    if (!FindShowObjects(*m_scene, m_objects))
        return false;
    const GL3D_MATERIAL* slideMaterial = m_scene->FindMaterial("slideshow");
    // This must come before Start, which checks the first slide against the list of pictures and
    // asks the picture source for it.
    m_slideShow.LoadPictures(m_parameters.numSlidePics, m_parameters.slideFit,
                             SlideSurfaceAspect(*m_scene, slideMaterial));
    m_slideShow.Start(m_objects.slidePass, m_objects.fadePass, m_objects.fadeMesh, m_parameters.currentSlide,
                      m_parameters.slideShowTime);
    for (GL3D_MESH* box : m_objects.boxes)
        box->vertexLight = 1;
    // The scene is drawn unlit: a mesh with vertex colours (a stage's model whose light showtool laid
    // into them, say) is drawn in those.
    for (GL3D_MESH* mesh : m_scene->Meshes())
        if (HasVertexColours(*mesh))
            mesh->vertexLight = 1;
    m_scene->shadows = 0;
    m_scene->bumpMapping = 0;
    m_scene->timerRate = 30.0f;
    m_scene->lighting = 0;
    m_scene->SetFog(GL_EXP2, FOG_DENSITY);
    m_scene->SetFogPasses(false, false, false);
    return true;
}

void CShowTask::Update(float frameScale)
{
    SoundSystem* sound = GetSoundSystem();
    // Track ends and sync points found on the audio thread are acted on here, on the main thread.
    sound->DeliverNotices();
    // Without a scene the notices above are still delivered, but nothing is drawn and no frame is
    // presented.
    if (!m_scene)
        return;
    ++m_frameCounter;
    // Answered while the scene is drawn, for the panel's highlights after it.
    m_panel->AskMousePosition();
    // One reading of the clock serves auto-play, the slide show and the note, so they agree on the
    // time within a frame.
    const uint32_t now = Now();
    StepAutoPlay(now);
    glstate::SetEnabled(glstate::FOG, false);
    COpenGLDevice* device = GetDevice();
    m_slideShow.Step(frameScale, now);
    m_scene->Evaluate(m_scene->UpdateTime());
    StepEqualizer();
    m_scene->Render(device);
    m_panel->Scroll(frameScale * m_scrollSpeed);
    m_panel->Render();
    m_note.Draw(*m_font, now);
    // The fade comes after the scene, panel and note, so its black quad covers all of them.
    StepFade(frameScale);
    device->SwapFrame();
}

void CShowTask::StepAutoPlay(uint32_t now)
{
    const SoundSystem& sound = *GetSoundSystem();
    const bool idle = !sound.IsPlaying() && !sound.IsPaused();
    // Before the first track the index is SOUND_NO_TRACK, so the first track also waits one pause.
    if (!m_autoPlay || !idle || sound.GetCurrentIndex() == sound.GetTrackCount() - 1)
    {
        m_waiting = false;
        return;
    }
    if (!m_waiting)
    {
        m_waitStart = now;
        m_waiting = true;
    }
    // With a pause of 2 s and idleness first seen at 10000 ms, the next track starts on the first
    // step after 12000 ms.
    if (SecondsSince(m_waitStart, now) > m_parameters.autoSecPause)
    {
        GetSoundSystem()->PlayNext();
        m_waiting = false;
    }
}

void CShowTask::StepWhileInactive()
{
    GetSoundSystem()->DeliverNotices();
    if (m_scene)
        StepAutoPlay(Now());
}

void CShowTask::OnPlatformEvent(const platform::Event& event, void* task)
{
    const CServer* server = GetServer();
    // While the server is active Update does this work, so a tick that still arrives then is
    // ignored.
    if (platform::IsWakeTick(event) && server && !server->IsActive())
        static_cast<CShowTask*>(task)->StepWhileInactive();
}

void CShowTask::StepEqualizer()
{
    SoundSystem& sound = *GetSoundSystem();
    // The spectrum is read on every fourth frame only; in between, and while no track plays, the
    // boxes keep their last size.
    if (!sound.IsPlaying() || m_frameCounter % EQUALIZER_PERIOD != 0)
        return;
    if (sound.GetSpectrum(m_spectrum.data()))
        ScaleEqualizer(m_objects.boxes, m_spectrum.data());
}

void CShowTask::StepFade(float frameScale)
{
    // Taken before Step, so that the volume below follows the direction this frame began with,
    // whatever Step changes.
    const int direction = m_fade.GetDirection();
    if (direction == CScreenFade::STILL)
        return;
    if (m_fade.Step(frameScale))
        GetServer()->RequestQuit();
    // The music fades with the picture: at level 0.25 and an audible volume of 80 it is set to 60.
    // m_volume itself is left alone.
    if (direction == CScreenFade::FADING_OUT)
        GetSoundSystem()->SetGlobalVolume(static_cast<int>((1.0f - m_fade.Level()) * m_volume.Audible()));
    // The fade-in's last step leaves the quad clear: blended at opacity 0 it would change no pixel.
    if (m_fade.Level() > 0.0f)
        m_fade.Draw();
}

void CShowTask::OnEvent(int id, int a, int b, int c)
{
    if (!m_scene)
        return;
    if (id == EVENT_DISPLAY_MODE)
    {
        FitToDrawingArea();
        return;
    }
    if (id == EVENT_ACTIVE_CHANGE)
    {
        m_altHeld = false; // its release went to another window
        // a is nonzero when the application becomes active. Ticks run only while it is inactive,
        // one every 20 ms.
        if (a != 0)
            platform::StopWakeTicks();
        else
            platform::StartWakeTicks(INACTIVE_TICK_MS);
        return;
    }
    if (id != EVENT_INPUT)
        return;
    switch (a)
    {
    case INPUT_LBUTTONUP:
        m_scrollSpeed = 0.0f;
        // The hover is looked up again first, because OnButtonReleased acts on the button it
        // finds.
        m_panel->FindHover();
        OnButtonReleased();
        break;
    case INPUT_LBUTTONDOWN:
        // The button under the pointer now, not the one under it when the last frame was drawn.
        m_panel->FindHover();
        // The arrows act on the press and scroll until the button is released; the player buttons
        // act on the release.
        if (m_panel->GetClickedButton() == UI_BUTTON_SCROLL_UP)
            m_scrollSpeed = -SCROLL_SPEED;
        else if (m_panel->GetClickedButton() == UI_BUTTON_SCROLL_DOWN)
            m_scrollSpeed = SCROLL_SPEED;
        break;
    case INPUT_KEYDOWN:
        OnKey(b);
        break;
    case INPUT_KEYLABEL:
        OnPlayerCommand(PlayerCommandForLabel(b));
        break;
    case INPUT_KEYUP:
        if (IsAltKey(b))
            m_altHeld = false;
        break;
    default:
        break;
    }
}

void CShowTask::OnButtonReleased()
{
    const int id = m_panel->GetClickedButton();
    // The temporary string lives until the end of this full expression, so the origin pointer is
    // valid throughout the call.
    OnPlayerCommand(PanelButtonCommand(id), 0, PlayerButtonName(id).c_str());
}

void CShowTask::OnKey(int key)
{
    if (IsAltKey(key))
        m_altHeld = true;
    else
        OnPlayerCommand(PlayerCommandFor(key, m_altHeld));
}

void CShowTask::Play()
{
    SoundSystem& sound = *GetSoundSystem();
    if (sound.IsPlaying())
        return;
    // Resuming leaves m_autoPlay as it was; only a fresh start below switches it on again after a
    // Stop.
    if (sound.IsPaused())
    {
        sound.Resume();
        return;
    }
    m_autoPlay = true;
    m_waiting = false;
    sound.Play(0, 0, -1);
}

void CShowTask::OnPlayerCommand(PlayerCommand command, int value, const char* origin)
{
    const char* reported = nullptr; // the command's name in the log line after it
    if (!m_scene)
        return;
    SoundSystem& sound = *GetSoundSystem();
    const int cameras = static_cast<int>(m_scene->Cameras().size());
    switch (command)
    {
    case PlayerCommand::Quit:
        // Quitting only starts the fade-out; StepFade asks the server to quit once the fade is
        // done.
        m_fade.StartFadeOut();
        break;
    case PlayerCommand::PreviousCamera:
        // Both directions wrap: with four cameras, previous from 0 gives 3 and next from 3 gives
        // 0.
        if (cameras > 0)
            SelectCamera(m_cameraIndex - 1 < 0 ? cameras - 1 : m_cameraIndex - 1);
        break;
    case PlayerCommand::NextCamera:
        if (cameras > 0)
            SelectCamera(m_cameraIndex + 1 >= cameras ? 0 : m_cameraIndex + 1);
        break;
    case PlayerCommand::Play:
        Play();
        reported = "play";
        break;
    case PlayerCommand::Pause:
        if (sound.IsPlaying() && !sound.IsPaused())
            sound.Pause();
        reported = "pause";
        break;
    case PlayerCommand::PauseOrPlay:
        if (sound.IsPlaying())
            sound.Pause();
        else
            Play();
        reported = "pause or play";
        break;
    case PlayerCommand::Stop:
        // StepEqualizer leaves the boxes alone when nothing plays, so they would otherwise stay at
        // their last reading.
        ResetEqualizer(m_objects.boxes);
        sound.Stop();
        // If this stayed on, StepAutoPlay would see an idle player and start the next track after
        // the pause.
        m_autoPlay = false;
        reported = "stop";
        break;
    case PlayerCommand::NextTrack:
        sound.PlayNext();
        m_waiting = false;
        m_autoPlay = true;
        reported = "next";
        break;
    case PlayerCommand::PreviousTrack:
        sound.PlayPrev();
        m_waiting = false;
        m_autoPlay = true;
        reported = "previous";
        break;
    case PlayerCommand::VolumeUp:
    case PlayerCommand::VolumeDown:
    case PlayerCommand::SetVolume:
    case PlayerCommand::Mute:
        ChangeVolume(command, value);
        reported = command == PlayerCommand::Mute ? "mute" : "volume";
        break;
    case PlayerCommand::ToggleFullscreen:
        GetDevice()->ToggleDesktopFullscreen();
        break;
    case PlayerCommand::Raise:
        GetDevice()->GetWindow()->GetHandle()->Show();
        GetDevice()->GetWindow()->GetHandle()->Focus();
        break;
    case PlayerCommand::None:
        break;
    }
    // Camera, quit, full screen and raise leave reported null and write no line. An empty origin
    // counts as none.
    if (reported)
        ReportPlayerState(origin && *origin ? origin : reported);
    FollowPlayback();
}

void CShowTask::ChangeVolume(PlayerCommand command, int level)
{
    if (command == PlayerCommand::VolumeUp)
        m_volume.Up();
    else if (command == PlayerCommand::VolumeDown)
        m_volume.Down();
    else if (command == PlayerCommand::SetVolume)
        m_volume.Set(level);
    else
        m_volume.ToggleMute();
    // A fade-out under way sets the volume itself, from this one, in its next step.
    if (m_fade.GetDirection() != CScreenFade::FADING_OUT)
        GetSoundSystem()->SetGlobalVolume(m_volume.Audible());
    m_note.Show(m_volume.Muted() ? "Muted" : "Volume " + std::to_string(m_volume.Level()), Now());
}

void CShowTask::OpenMediaSession()
{
    // Set before FollowPlayback, which does nothing until this flag is on.
    m_onDesktop = true;
    m_media.Open(&CShowTask::OnMediaCommand, this);
    FollowPlayback();
}

void CShowTask::FollowPlayback()
{
    if (!m_onDesktop)
        return;
    const SoundSystem& sound = *GetSoundSystem();
    m_media.Publish(sound, m_volume);
    // The inhibit depends on IsPlaying alone, and is asked for anew on each call, so it is dropped
    // once the music no longer plays.
    platform::HoldIdleInhibit(sound.IsPlaying());
}

void CShowTask::OnMediaCommand(PlayerCommand command, int value, void* task)
{
    static_cast<CShowTask*>(task)->OnPlayerCommand(command, value);
}

void CShowTask::ReportPlayerState(const char* command) const
{
    const SoundSystem& sound = *GetSoundSystem();
    const uint32_t index = sound.GetCurrentIndex();
    // Counted from 1 for the reader: index 2 is logged as track 3. An index outside the playlist,
    // as before the first track, is logged as 0.
    const int track = index < sound.GetTrackCount() ? static_cast<int>(index) + 1 : 0;
    const char* state = sound.IsPlaying() ? "playing" : sound.IsPaused() ? "paused" : "stopped";
    GetLog()->Message("Player: %s: track %d of %u %s, volume %d%s", command, track, sound.GetTrackCount(),
                      state, sound.GetGlobalVolume(), m_volume.Muted() ? " (muted)" : "");
}

// The index is not checked here; callers pass one within the scene's list of cameras.
void CShowTask::SelectCamera(int index)
{
    m_cameraIndex = index;
    m_scene->currentCamera = m_scene->Cameras()[index];
}

void CShowTask::CutToRandomCamera()
{
    const int cameras = static_cast<int>(m_scene->Cameras().size());
    // With a single camera the loop below could never draw a different index and would not end.
    if (cameras < 2)
        return;
    int index = m_cameraIndex;
    while (index == m_cameraIndex)
        index = std::rand() % cameras;
    SelectCamera(index);
}

void CShowTask::OnSoundEvent(uint32_t event, void* user)
{
    auto* task = static_cast<CShowTask*>(user);
    if (!task->m_scene)
        return;
    // Runs for every event, before the text box changes, so that the desktop also learns of tracks
    // that end or start without a command.
    task->FollowPlayback();
    switch (event)
    {
    case SOUND_PLAY:
        ShowTrackNotes(*task->m_panel, *GetSoundSystem());
        break;
    case SOUND_STOP:
        ShowCredits(*task->m_panel, false);
        break;
    case SOUND_SYNC:
        task->CutToRandomCamera();
        break;
    default:
        break;
    }
}
