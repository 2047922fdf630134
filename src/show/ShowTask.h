// CShowTask: the music show itself, the server task "slideshow". It owns the scene, the slide show's
// pictures, the font and the control panel; every frame it advances auto-play through the playlist,
// the picture cross-fade, the scene's animation and the equalizer boxes, draws the scene, the panel
// and the black screen fade, and presents the frame; a new drawing area gets the panel and its text fitted
// to it. Keys switch cameras, quit, and act as the player's buttons, volume, mute and full-screen
// switch (PlayerKeys.h); panel buttons drive
// the sound system, and the sound system's notices (a track starts or stops, a sync point) change the
// text box and cut to another camera. Relies on the global server, device and sound system.
#pragma once
#include "core/Server.h"
#include "OpenGL/DrawingArea.h"
#include "platform/audio/Spectrum.h"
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

    CShowTask();
    ~CShowTask() override;

    // musicshow.txt into the show's parameters and the sound system's playlist; call before AddTask.
    void LoadConfig();
    // On a virtual clock: a late picture is waited for (CSlideShow::SetAwaitPictures); before AddTask.
    void SetAwaitPictures(bool await) { slideShow.SetAwaitPictures(await); }
    // 0: loads the scene, the pictures, the font and the panel (every failure ends the program).
    int Init(int param) override;
    void Update(float frameScale) override;
    void OnEvent(int id, int a, int b, int c) override;
    static void OnSoundEvent(uint32_t event, void* task);

    const ShowParameters& Parameters() const { return parameters; }
    const CScreenFade& Fade() const { return fade; }
    const CSlideShow& Slides() const { return slideShow; }
    GL3D_SCENE* Scene() const { return scene.get(); }
    const ShowSceneObjects& Objects() const { return objects; }
    CControlPanel* Panel() const { return panel.get(); }
    int CameraIndex() const { return cameraIndex; }
    bool AutoPlay() const { return autoPlay; }
    const CPlayerVolume& Volume() const { return volume; }
    const CPlayerNote& Note() const { return note; }
    bool Waiting() const { return waiting; }
    uint32_t FrameCounter() const { return frameCounter; }
    float ScrollSpeed() const { return scrollSpeed; }

private:
    bool LoadScene();
    void CreateFont();
    void FitToDrawingArea();
    void StepAutoPlay(uint32_t now);
    void StepEqualizer();
    void StepFade(float frameScale);
    void OnButtonReleased();
    // A command of the panel's buttons (UI_BUTTON_STOP to UI_BUTTON_NEXT); other ids do nothing.
    void OnPlayerButton(int id);
    void OnKey(int key);
    void OnPlayerCommand(PlayerCommand command);
    void ChangeVolume(PlayerCommand command);
    // An informational log line with the sound system's state after a player command.
    void ReportPlayerState(const char* command) const;
    void SelectCamera(int index);
    void CutToRandomCamera();

    ShowParameters parameters;
    CScreenFade fade;
    CSlideShow slideShow;
    std::unique_ptr<GL3D_SCENE> scene;
    ShowSceneObjects objects;
    int cameraIndex = 0;
    bool autoPlay = true;
    uint32_t waitStart = TIME_UNSET;
    bool waiting = false;
    uint32_t frameCounter = 0;
    std::unique_ptr<CFont> font;
    int fontAreaHeight = 0;
    DrawingArea fittedArea;
    std::unique_ptr<CControlPanel> panel;
    float scrollSpeed = 0.0f;
    CPlayerVolume volume;
    CPlayerNote note;
    bool altHeld = false;
    std::array<float, platform::SPECTRUM_BINS> spectrum{};
};
