#include "show/ShowTask.h"
#include "core/Log.h"
#include "GL3D/Mesh.h"
#include "GL3D/Scene.h"
#include "input/KelvoInput.h"
#include "OpenGL/Font.h"
#include "OpenGL/OpenGLDevice.h"
#include "OpenGL/SharedState.h"
#include "platform/clock/Clock.h"
#include "show/Equalizer.h"
#include "show/SlideSurface.h"
#include "show/TrackNotes.h"
#include "sound/SoundSystem.h"
#include "ui/ControlPanel.h"
#include <cstdlib>
#include <GL/gl.h>
#include <string>

namespace
{
constexpr uint32_t SCENE_TEXTURE_FORMAT = 0x8051; // GL_RGB8
constexpr float FOG_DENSITY = 0.0006f;

uint32_t Now()
{
    return platform::GetClock().Milliseconds();
}

float SecondsSince(uint32_t start, uint32_t now)
{
    return static_cast<float>(now - start) * 0.001f;
}
} // namespace

CShowTask::CShowTask() = default;

CShowTask::~CShowTask()
{
    if (SoundSystem* sound = GetSoundSystem())
        sound->SetCallback(nullptr, nullptr); // the sound system outlives the show
    slideShow.Release();
    font.reset();
    scene.reset();
    panel.reset();
}

void CShowTask::LoadConfig()
{
    ::LoadConfig(parameters, *GetSoundSystem());
}

int CShowTask::Init(int param)
{
    if (param != 0)
        return 1;
    GetSoundSystem()->SetCallback(OnSoundEvent, this);
    font = std::make_unique<CFont>();
    CreateFont();
    glHint(GL_FOG_HINT, GL_NICEST);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    Subscribe(EVENT_INPUT, PRIORITY_FIRST);
    Subscribe(EVENT_DISPLAY_MODE, PRIORITY_LAST);
    Subscribe(EVENT_ACTIVE_CHANGE, PRIORITY_LAST);
    volume = CPlayerVolume(GetSoundSystem()->GetGlobalVolume());
    if (!LoadScene())
    {
        scene.reset(); // only reached when errors do not end the program: the show then draws nothing
        return 1;
    }
    panel = std::make_unique<CControlPanel>();
    panel->Init(font.get());
    const COpenGLDevice& device = *GetDevice();
    fittedArea = {device.areaLeft, device.areaTop, device.width, device.height};
    ShowCredits(*panel, true);
    return 1;
}

// The text is made for the drawing area's height: as sharp, and as large beside the panel's pictures, at
// any size as at 768 lines.
void CShowTask::CreateFont()
{
    fontAreaHeight = GetDevice()->height;
    font->Release();
    font->dotsPerInch = PanelTextResolution(fontAreaHeight);
    if (font->Create("Tahoma", 8, 0, 0, 0))
        font->UploadTexture();
}

void CShowTask::FitToDrawingArea()
{
    const COpenGLDevice& device = *GetDevice();
    const DrawingArea area{device.areaLeft, device.areaTop, device.width, device.height};
    if (area == fittedArea)
        return;
    fittedArea = area;
    if (device.height != fontAreaHeight)
        CreateFont();
    panel->FitToDevice();
}

bool CShowTask::LoadScene()
{
    scene = std::make_unique<GL3D_SCENE>();
    scene->SetTextureFolder("Textures");
    if (!scene->Load("scene.kvf", nullptr))
    {
        GetLog()->Error("Failed to load scene.kvf");
        return false;
    }
    scene->shadows = 0;
    scene->LoadTextures(0, 0xFFFFFFFF, SCENE_TEXTURE_FORMAT);
    if (!FindShowObjects(*scene, objects))
        return false;
    const GL3D_MATERIAL* slideMaterial = scene->FindMaterial("slideshow");
    slideShow.LoadPictures(parameters.numSlidePics, parameters.slideFit,
                           SlideSurfaceAspect(*scene, slideMaterial));
    slideShow.Start(objects.slidePass, objects.fadePass, objects.fadeMesh, parameters.currentSlide,
                    parameters.slideShowTime);
    for (GL3D_MESH* box : objects.boxes)
        box->vertexLight = 1;
    scene->shadows = 0;
    scene->bumpMapping = 0;
    scene->timerRate = 30.0f;
    scene->lighting = 0;
    scene->SetFog(GL_EXP2, FOG_DENSITY);
    scene->SetFogPasses(false, false, false);
    return true;
}

void CShowTask::Update(float frameScale)
{
    SoundSystem* sound = GetSoundSystem();
    // Track ends and sync points found on the audio thread are acted on here, on the main thread.
    sound->DeliverNotices();
    if (!scene)
        return;
    ++frameCounter;
    const uint32_t now = Now();
    StepAutoPlay(now);
    glstate::SetEnabled(glstate::FOG, false);
    COpenGLDevice* device = GetDevice();
    slideShow.Step(frameScale, now);
    scene->Evaluate(scene->UpdateTime());
    StepEqualizer();
    scene->Render(device);
    panel->Scroll(frameScale * scrollSpeed);
    panel->Render();
    note.Draw(*font, now);
    StepFade(frameScale);
    device->SwapFrame();
}

void CShowTask::StepAutoPlay(uint32_t now)
{
    const SoundSystem& sound = *GetSoundSystem();
    const bool idle = !sound.IsPlaying() && !sound.IsPaused();
    // Before the first track the index is SOUND_NO_TRACK, so the first track also waits one pause.
    if (!autoPlay || !idle || sound.GetCurrentIndex() == sound.GetTrackCount() - 1)
    {
        waiting = false;
        return;
    }
    if (!waiting)
    {
        waitStart = now;
        waiting = true;
    }
    if (SecondsSince(waitStart, now) > parameters.autoSecPause)
    {
        GetSoundSystem()->PlayNext();
        waiting = false;
    }
}

void CShowTask::StepEqualizer()
{
    SoundSystem& sound = *GetSoundSystem();
    if (!sound.IsPlaying() || frameCounter % EQUALIZER_PERIOD != 0)
        return;
    if (sound.GetSpectrum(spectrum.data()))
        ScaleEqualizer(objects.boxes, spectrum.data());
}

void CShowTask::StepFade(float frameScale)
{
    const int direction = fade.GetDirection();
    if (direction == CScreenFade::STILL)
        return;
    if (fade.Step(frameScale))
        GetServer()->RequestQuit();
    if (direction == CScreenFade::FADING_OUT)
        GetSoundSystem()->SetGlobalVolume(static_cast<int>((1.0f - fade.Level()) * volume.Audible()));
    fade.Draw();
}

void CShowTask::OnEvent(int id, int a, int b, int c)
{
    if (!scene)
        return;
    if (id == EVENT_DISPLAY_MODE)
    {
        FitToDrawingArea();
        return;
    }
    if (id == EVENT_ACTIVE_CHANGE)
    {
        altHeld = false; // its release went to another window
        return;
    }
    if (id != EVENT_INPUT)
        return;
    switch (a)
    {
    case INPUT_LBUTTONUP:
        scrollSpeed = 0.0f;
        OnButtonReleased();
        break;
    case INPUT_LBUTTONDOWN:
        if (panel->GetClickedButton() == UI_BUTTON_SCROLL_UP)
            scrollSpeed = -SCROLL_SPEED;
        else if (panel->GetClickedButton() == UI_BUTTON_SCROLL_DOWN)
            scrollSpeed = SCROLL_SPEED;
        break;
    case INPUT_KEYDOWN:
        OnKey(b);
        break;
    case INPUT_KEYUP:
        if (IsAltKey(b))
            altHeld = false;
        break;
    default:
        break;
    }
}

void CShowTask::OnButtonReleased()
{
    OnPlayerButton(panel->GetClickedButton());
}

void CShowTask::OnPlayerButton(int id)
{
    SoundSystem& sound = *GetSoundSystem();
    switch (id)
    {
    case UI_BUTTON_STOP:
        ResetEqualizer(objects.boxes);
        sound.Stop();
        autoPlay = false;
        break;
    case UI_BUTTON_PLAY:
        if (sound.IsPlaying())
            break;
        if (sound.IsPaused())
        {
            sound.Resume();
            break;
        }
        autoPlay = true;
        waiting = false;
        sound.Play(0, 0, -1);
        break;
    case UI_BUTTON_PAUSE:
        if (sound.IsPlaying() && !sound.IsPaused())
            sound.Pause();
        break;
    case UI_BUTTON_PREVIOUS:
        sound.PlayPrev();
        waiting = false;
        autoPlay = true;
        break;
    case UI_BUTTON_NEXT:
        sound.PlayNext();
        waiting = false;
        autoPlay = true;
        break;
    default:
        break;
    }
}

void CShowTask::OnKey(int key)
{
    if (IsAltKey(key))
        altHeld = true;
    else
        OnPlayerCommand(PlayerCommandFor(key, altHeld));
}

void CShowTask::OnPlayerCommand(PlayerCommand command)
{
    const int cameras = static_cast<int>(scene->Cameras().size());
    switch (command)
    {
    case PlayerCommand::Quit:
        fade.StartFadeOut();
        break;
    case PlayerCommand::PreviousCamera:
        if (cameras > 0)
            SelectCamera(cameraIndex - 1 < 0 ? cameras - 1 : cameraIndex - 1);
        break;
    case PlayerCommand::NextCamera:
        if (cameras > 0)
            SelectCamera(cameraIndex + 1 >= cameras ? 0 : cameraIndex + 1);
        break;
    case PlayerCommand::PauseOrPlay:
        OnPlayerButton(GetSoundSystem()->IsPlaying() ? UI_BUTTON_PAUSE : UI_BUTTON_PLAY);
        ReportPlayerState("pause or play");
        break;
    case PlayerCommand::NextTrack:
        OnPlayerButton(UI_BUTTON_NEXT);
        ReportPlayerState("next");
        break;
    case PlayerCommand::PreviousTrack:
        OnPlayerButton(UI_BUTTON_PREVIOUS);
        ReportPlayerState("previous");
        break;
    case PlayerCommand::VolumeUp:
    case PlayerCommand::VolumeDown:
    case PlayerCommand::Mute:
        ChangeVolume(command);
        break;
    case PlayerCommand::ToggleFullscreen:
        GetDevice()->ToggleDesktopFullscreen();
        break;
    case PlayerCommand::None:
        break;
    }
}

void CShowTask::ChangeVolume(PlayerCommand command)
{
    if (command == PlayerCommand::VolumeUp)
        volume.Up();
    else if (command == PlayerCommand::VolumeDown)
        volume.Down();
    else
        volume.ToggleMute();
    // A fade-out under way sets the volume itself, from this one, in its next step.
    if (fade.GetDirection() != CScreenFade::FADING_OUT)
        GetSoundSystem()->SetGlobalVolume(volume.Audible());
    note.Show(volume.Muted() ? "Muted" : "Volume " + std::to_string(volume.Level()), Now());
    ReportPlayerState(command == PlayerCommand::Mute ? "mute" : "volume");
}

void CShowTask::ReportPlayerState(const char* command) const
{
    const SoundSystem& sound = *GetSoundSystem();
    const uint32_t index = sound.GetCurrentIndex();
    const int track = index < sound.GetTrackCount() ? static_cast<int>(index) + 1 : 0;
    const char* state = sound.IsPlaying() ? "playing" : sound.IsPaused() ? "paused" : "stopped";
    GetLog()->Message("Player: %s: track %d of %u %s, volume %d%s", command, track, sound.GetTrackCount(),
                      state, sound.GetGlobalVolume(), volume.Muted() ? " (muted)" : "");
}

void CShowTask::SelectCamera(int index)
{
    cameraIndex = index;
    scene->currentCamera = scene->Cameras()[index];
}

void CShowTask::CutToRandomCamera()
{
    const int cameras = static_cast<int>(scene->Cameras().size());
    if (cameras < 2)
        return;
    int index = cameraIndex;
    while (index == cameraIndex)
        index = std::rand() % cameras;
    SelectCamera(index);
}

void CShowTask::OnSoundEvent(uint32_t event, void* user)
{
    auto* task = static_cast<CShowTask*>(user);
    if (!task->scene)
        return;
    switch (event)
    {
    case SOUND_PLAY:
        ShowTrackNotes(*task->panel, *GetSoundSystem());
        break;
    case SOUND_STOP:
        ShowCredits(*task->panel, false);
        break;
    case SOUND_SYNC:
        task->CutToRandomCamera();
        break;
    default:
        break;
    }
}
