// CShowTask: the music show itself, the server task "slideshow". It owns the scene, the slide show's
// pictures, the font and the control panel; every frame it advances auto-play through the playlist,
// the picture cross-fade, the scene's animation and the equalizer boxes, draws the scene, the panel
// and the black screen fade, and presents the frame; a new drawing area gets the panel and its text fitted
// to it. Keys (PlayerKeys.h), the panel's buttons and the desktop's media controls (MediaSession.h) are
// all player commands, carried out in one place: cameras, quitting, playback, volume, mute, full screen.
// The sound system's notices (a track starts or stops, a sync point) change the text box and cut to
// another camera. While the application is inactive (its window minimised or hidden) nothing is drawn,
// but the music goes on: timer ticks wake the loop to hand the sound system's notices over and to step
// auto-play. Relies on the global server, device and sound system.
#pragma once
#include "core/Server.h"
#include "OpenGL/DrawingArea.h"
#include "platform/audio/Spectrum.h"
#include "platform/events/Events.h"
#include "show/MediaSession.h"
#include "show/PlayerKeys.h"
#include "show/PlayerNote.h"
#include "show/PlayerVolume.h"
#include "show/ScreenFade.h"
#include "show/ShowConfig.h"
#include "show/ShowObjects.h"
#include "show/SlideShow.h"

#include <array>
#include <cstdint>
#include <memory>

class CControlPanel;
class CFont;
class GL3D_SCENE;

class CShowTask : public CTask
{
public:
    static constexpr uint32_t TIME_UNSET = 0xFFFFFFFF;
    static constexpr int EQUALIZER_PERIOD = 4; // frames between two spectrum readings
    static constexpr float SCROLL_SPEED = 0.4f;
    static constexpr uint32_t INACTIVE_TICK_MS = 20; // how often the music is looked after while inactive

    CShowTask();
    ~CShowTask() override;

    // musicshow.txt into the show's parameters and the sound system's playlist (unless the playlist is
    // the user's own music, given already); call before AddTask.
    void LoadConfig(bool ownMusic = false);
    // On a virtual clock: a late picture is waited for (CSlideShow::SetAwaitPictures); before AddTask.
    void SetAwaitPictures(bool await) { m_slideShow.SetAwaitPictures(await); }
    // 0: loads the scene, the pictures, the font and the panel (every failure ends the program).
    int Init(int param) override;
    void Update(float frameScale) override;
    void OnEvent(int id, int a, int b, int c) override;
    static void OnSoundEvent(uint32_t event, void* task);
    // The player's one entry point for commands, whether they come from a key, a button of the panel
    // or the desktop; value is the level of SetVolume (0..100). The log line after a player command names
    // the origin when one is given (a panel button), else the command.
    void OnPlayerCommand(PlayerCommand command, int value = 0, const char* origin = nullptr);
    // Offers the player to the desktop's media controls and keeps the session from idling while music
    // plays (the player does; a renderer does not).
    void OpenMediaSession();
    static void OnPlatformEvent(const platform::Event& event, void* task);

    const ShowParameters& Parameters() const { return m_parameters; }
    const CScreenFade& Fade() const { return m_fade; }
    const CSlideShow& Slides() const { return m_slideShow; }
    void AddSlide(const std::string& name) { m_slideShow.AddPicture(name); }
    GL3D_SCENE* Scene() const { return m_scene.get(); }
    const ShowSceneObjects& Objects() const { return m_objects; }
    CControlPanel* Panel() const { return m_panel.get(); }
    int CameraIndex() const { return m_cameraIndex; }
    bool AutoPlay() const { return m_autoPlay; }
    const CPlayerVolume& Volume() const { return m_volume; }
    const CPlayerNote& Note() const { return m_note; }
    bool Waiting() const { return m_waiting; }
    uint32_t FrameCounter() const { return m_frameCounter; }
    float ScrollSpeed() const { return m_scrollSpeed; }

private:
    bool LoadScene();
    void CreateFont();
    void FitToDrawingArea();
    void StepAutoPlay(uint32_t now);
    // What goes on without frames: the sound system's notices and auto-play.
    void StepWhileInactive();
    void StepEqualizer();
    void StepFade(float frameScale);
    void OnButtonReleased();
    void OnKey(int key);
    void Play();
    void ChangeVolume(PlayerCommand command, int level);
    static void OnMediaCommand(PlayerCommand command, int value, void* task);
    // After anything that may change playback: the desktop's media controls and the idle inhibit follow.
    void FollowPlayback();
    // An informational log line with the sound system's state after a player command.
    void ReportPlayerState(const char* command) const;
    void SelectCamera(int index);
    void CutToRandomCamera();

    ShowParameters m_parameters;
    CScreenFade m_fade;
    CSlideShow m_slideShow;
    std::unique_ptr<GL3D_SCENE> m_scene;
    ShowSceneObjects m_objects;
    int m_cameraIndex = 0;
    bool m_autoPlay = true;
    uint32_t m_waitStart = TIME_UNSET;
    bool m_waiting = false;
    uint32_t m_frameCounter = 0;
    std::unique_ptr<CFont> m_font;
    int m_fontAreaHeight = 0;
    DrawingArea m_fittedArea;
    std::unique_ptr<CControlPanel> m_panel;
    float m_scrollSpeed = 0.0f;
    CPlayerVolume m_volume;
    CPlayerNote m_note;
    CMediaSession m_media;
    bool m_onDesktop = false;
    bool m_altHeld = false;
    std::array<float, platform::SPECTRUM_BINS> m_spectrum{};
};
