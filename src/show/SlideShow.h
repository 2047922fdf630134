// The slide show on the scene's picture surface: numbered pictures from the archive, shown one at a
// time through the first pass of the "slideshow" material, and every few seconds cross-faded to the
// next one through the "slideshow_fade" pass on the "SlideShowFade" mesh, wrapping after the last.
// Only the picture shown and the next one are held, and the next is made ready by a picture source
// while the current one shows; a next picture not ready when its cross-fade is due makes the
// cross-fade wait, never the frame. A next picture is rehearsed once it is ready: the fade mesh shows
// it for one frame at opacity 0, which the alpha test draws nothing of, so that the driver has
// prepared that draw before the cross-fade's first frame needs it. A picture that cannot be shown is
// skipped, with a line in the log. Relies on the picture source (the real one needs the device's
// context) and on the scene's passes and mesh.
#pragma once
#include "platform/image/Frame.h"
#include "show/PictureList.h"
#include "show/PictureSource.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class GL3D_MATPASS;
class GL3D_MESH;
class IOpenGLTexture;

constexpr uint32_t SLIDE_TIME_UNSET = 0xFFFFFFFF;

class CSlideShow
{
public:
    static constexpr float CROSS_FADE_STEP = 0.005f; // opacity per nominal frame: 200 frames a fade

    CSlideShow();
    ~CSlideShow();

    // The pictures below pictureCount that the archive holds, made ready by the real picture source
    // and framed to the surface's aspect (its width over its height; 0: unknown, stretched); needs
    // the device.
    void LoadPictures(int pictureCount, platform::FrameMode frame = platform::FrameMode::Stretch,
                      double surfaceAspect = 0.0);
    // One more picture at the end of the list (a picture dropped on the window), by the name the
    // source knows it by.
    void AddPicture(const std::string& name) { m_names.push_back(name); }
    // For callers with a list and a source of their own.
    void UsePictures(std::vector<std::string> names, std::unique_ptr<IPictureSource> source);
    // On a virtual clock a late picture is waited for at once, so that the same frames give the same
    // images whatever the worker's speed.
    void SetAwaitPictures(bool await) { m_awaitPictures = await; }
    // Hides the fade mesh and asks for the first picture (firstSlide, or 0 when out of range), which
    // goes on the slide pass once it is ready (at once when awaiting pictures, else on a later Step
    // when the source is still at work), then asks for the next; with no pictures the pass keeps its
    // own texture.
    void Start(GL3D_MATPASS* slide, GL3D_MATPASS* fade, GL3D_MESH* fadeMesh, int firstSlide, float seconds);
    // One frame: works on the first picture until it shows, then on the next, rehearses the next on
    // the frame after it is ready, begins a cross-fade once the picture has stayed its time (counted
    // from the first frame, then from the end of the last cross-fade) and the next is ready, advances
    // a running one.
    void Step(float frameScale, uint32_t now);
    // Takes the pictures off the passes and gives them back.
    void Release();

    int CurrentSlide() const { return m_currentSlide; }
    int NextSlide() const { return m_nextSlide; }
    float CrossFade() const { return m_crossFade; }
    uint32_t SlideStart() const { return m_slideStart; }
    bool NextReady() const { return m_nextPicture != nullptr; }
    bool Rehearsing() const { return m_rehearsing; }
    const std::vector<std::string>& PictureNames() const { return m_names; }
    IOpenGLTexture* CurrentPicture() const { return m_currentPicture; }

private:
    int Following(int index) const;
    void Skip(int index);
    IOpenGLTexture* TakePicture(bool next, bool wait);
    void WorkOnFirst(bool wait);
    void WorkOnNext(bool wait);
    void Rehearse();
    void EndRehearsal();
    void BeginCrossFade();
    void AdvanceCrossFade(float frameScale, uint32_t now);

    std::vector<std::string> m_names;
    std::unique_ptr<IPictureSource> m_source;
    IOpenGLTexture* m_currentPicture = nullptr;
    IOpenGLTexture* m_nextPicture = nullptr;
    bool m_nextRehearsed = false;
    bool m_rehearsing = false;
    bool m_awaitPictures = false;
    int m_currentSlide = 0;
    uint32_t m_slideStart = SLIDE_TIME_UNSET;
    float m_slideTime = 5.0f;
    float m_crossFade = -1.0f;
    int m_nextSlide = -1;
    GL3D_MATPASS* m_slidePass = nullptr;
    GL3D_MATPASS* m_fadePass = nullptr;
    GL3D_MESH* m_fadeMesh = nullptr;
};
