// The slide show on the scene's picture surface: numbered pictures loaded from the archive, shown one
// at a time through the first pass of the "slideshow" material, and every few seconds cross-faded to
// the next one through the "slideshow_fade" pass on the "SlideShowFade" mesh, wrapping after the last.
// The pictures belong to the slide show, not to the materials. Relies on the texture manager (loading
// needs the device's context) and on the scene's passes and mesh.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class GL3D_MATPASS;
class GL3D_MESH;
class IOpenGLTexture;

constexpr uint32_t SLIDE_TIME_UNSET = 0xFFFFFFFF;

// "Pictures\000.jpg" for index 0; the index is written with at least three digits.
std::string PictureName(int index);

class CSlideShow
{
public:
    static constexpr float CROSS_FADE_STEP = 0.005f; // opacity per nominal frame: 200 frames a fade

    // Tries pictureCount files; those that fail to load are skipped without a message.
    void LoadPictures(int pictureCount);
    // For callers that have their pictures already (the texture manager's records, one user each).
    void AddPicture(IOpenGLTexture* picture) { pictures.push_back(picture); }
    // Hides the fade mesh and puts the first picture (firstSlide, or 0 when out of range) on the
    // slide pass; with no pictures the pass keeps its own texture.
    void Start(GL3D_MATPASS* slide, GL3D_MATPASS* fade, GL3D_MESH* fadeMesh, int firstSlide, float seconds);
    // One frame: begins a cross-fade once the picture has stayed its time, advances a running one.
    void Step(float frameScale, uint32_t now);
    // Takes the pictures off the passes and gives them back to the texture manager.
    void Release();

    int CurrentSlide() const { return currentSlide; }
    int NextSlide() const { return nextSlide; }
    float CrossFade() const { return crossFade; }
    uint32_t SlideStart() const { return slideStart; }
    const std::vector<IOpenGLTexture*>& Pictures() const { return pictures; }

private:
    void BeginCrossFade();
    void AdvanceCrossFade(float frameScale, uint32_t now);

    std::vector<IOpenGLTexture*> pictures;
    int currentSlide = 0;
    uint32_t slideStart = SLIDE_TIME_UNSET;
    float slideTime = 5.0f;
    float crossFade = -1.0f;
    int nextSlide = -1;
    GL3D_MATPASS* slidePass = nullptr;
    GL3D_MATPASS* fadePass = nullptr;
    GL3D_MESH* fadeMesh = nullptr;
};
