#include "show/SlideShow.h"

#include "core/Log.h"
#include "GL3D/MatPass.h"
#include "GL3D/Mesh.h"
#include "OpenGL/Texture.h"
#include "show/PictureLoader.h"

#include <cstdio>

namespace
{
// A line the show goes on after: the log's messages and standard error, never a box in mid-show.
void ReportSkipped(const std::string& name)
{
    GetLog()->Message("CSlideShow -> '%s' cannot be shown; skipped", name.c_str());
    std::fprintf(stderr, "musicshow: picture '%s' is missing or does not decode; skipped\n", name.c_str());
}
} // namespace

CSlideShow::CSlideShow() = default;

CSlideShow::~CSlideShow() = default;

void CSlideShow::LoadPictures(int pictureCount, platform::FrameMode frame, double surfaceAspect)
{
    UsePictures(ListPictureNames(pictureCount), std::make_unique<CPictureLoader>(SlidePictureDecoder(
                                                    MaxTextureSize(), frame, surfaceAspect)));
}

void CSlideShow::UsePictures(std::vector<std::string> pictureNames,
                             std::unique_ptr<IPictureSource> pictureSource)
{
    names = std::move(pictureNames);
    source = std::move(pictureSource);
}

int CSlideShow::Following(int index) const
{
    return index + 1 >= static_cast<int>(names.size()) ? 0 : index + 1;
}

// The picture leaves the list as a missing file would have: the ones after it move down by one.
void CSlideShow::Skip(int index)
{
    ReportSkipped(names[index]);
    names.erase(names.begin() + index);
    if (index < currentSlide)
        --currentSlide;
    if (currentSlide >= static_cast<int>(names.size()))
        currentSlide = 0;
}

void CSlideShow::Start(GL3D_MATPASS* slide, GL3D_MATPASS* fade, GL3D_MESH* mesh, int firstSlide,
                       float seconds)
{
    slidePass = slide;
    fadePass = fade;
    fadeMesh = mesh;
    slideTime = seconds;
    currentSlide = firstSlide;
    fadeMesh->hidden = 1;
    if (currentSlide < 0 || currentSlide >= static_cast<int>(names.size()))
        currentSlide = 0;
    WorkOnFirst(awaitPictures);
}

// The show fades in from black, so on the real clock the first picture may come a few frames late;
// until then the slide pass keeps its own texture.
void CSlideShow::WorkOnFirst(bool wait)
{
    currentPicture = TakePicture(false, wait);
    if (currentPicture == nullptr)
        return;
    slidePass->texture = currentPicture;
    WorkOnNext(false);
}

// Asks for the picture after the current one, or takes it when it is ready. wait: until it is ready
// or none is left.
void CSlideShow::WorkOnNext(bool wait)
{
    if (nextPicture == nullptr && names.size() >= 2)
        nextPicture = TakePicture(true, wait);
}

// The current picture (or the next, which sets the next slide) once the source has it ready; a
// picture that cannot be shown is skipped and the one that takes its place asked for. None while
// it is pending.
IOpenGLTexture* CSlideShow::TakePicture(bool next, bool wait)
{
    while (names.size() >= (next ? 2u : 1u))
    {
        const int index = next ? (nextSlide = Following(currentSlide)) : currentSlide;
        IOpenGLTexture* picture = nullptr;
        const std::string& name = names[index];
        const IPictureSource::State state = wait ? source->Await(name, picture) : source->Poll(name, picture);
        if (state == IPictureSource::State::Ready)
            return picture;
        if (state == IPictureSource::State::Pending)
            return nullptr;
        Skip(index);
    }
    return nullptr;
}

void CSlideShow::Step(float frameScale, uint32_t now)
{
    if (slidePass == nullptr)
        return;
    if (slideStart == SLIDE_TIME_UNSET)
        slideStart = now;
    if (currentPicture == nullptr)
        WorkOnFirst(false);
    if (currentPicture == nullptr)
        return;
    if (crossFade < 0.0f)
        WorkOnNext(false);
    const bool due =
        static_cast<float>(now - slideStart) * 0.001f > slideTime && crossFade < 0.0f && names.size() >= 2;
    if (due && nextPicture == nullptr && awaitPictures)
        WorkOnNext(true);
    if (due && nextPicture != nullptr)
        BeginCrossFade();
    if (crossFade >= 0.0f)
        AdvanceCrossFade(frameScale, now);
}

void CSlideShow::BeginCrossFade()
{
    fadePass->texture = nextPicture;
    fadeMesh->hidden = 0;
    fadePass->opacity = 0.0f;
    crossFade = 0.0f;
}

void CSlideShow::AdvanceCrossFade(float frameScale, uint32_t now)
{
    crossFade += frameScale * CROSS_FADE_STEP;
    if (crossFade <= 1.0f)
    {
        fadePass->opacity = crossFade;
        return;
    }
    fadeMesh->hidden = 1;
    slideStart = now;
    currentSlide = nextSlide;
    IOpenGLTexture* shown = currentPicture;
    currentPicture = nextPicture;
    nextPicture = nullptr;
    slidePass->texture = currentPicture;
    crossFade = -1.0f;
    // Asked for before the old picture goes, so that with two pictures it is kept, not made again.
    WorkOnNext(false);
    source->Release(shown);
}

void CSlideShow::Release()
{
    if (slidePass != nullptr)
        slidePass->texture = nullptr;
    if (fadePass != nullptr)
        fadePass->texture = nullptr;
    if (source != nullptr)
        for (IOpenGLTexture* picture : {currentPicture, nextPicture})
            if (picture != nullptr)
                source->Release(picture);
    currentPicture = nextPicture = nullptr;
    source.reset();
    names.clear();
}
