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
    m_names = std::move(pictureNames);
    m_source = std::move(pictureSource);
}

int CSlideShow::Following(int index) const
{
    return index + 1 >= static_cast<int>(m_names.size()) ? 0 : index + 1;
}

// The picture leaves the list as a missing file would have: the ones after it move down by one.
void CSlideShow::Skip(int index)
{
    ReportSkipped(m_names[index]);
    m_names.erase(m_names.begin() + index);
    if (index < m_currentSlide)
        --m_currentSlide;
    if (m_currentSlide >= static_cast<int>(m_names.size()))
        m_currentSlide = 0;
}

void CSlideShow::Start(GL3D_MATPASS* slide, GL3D_MATPASS* fade, GL3D_MESH* mesh, int firstSlide,
                       float seconds)
{
    m_slidePass = slide;
    m_fadePass = fade;
    m_fadeMesh = mesh;
    m_slideTime = seconds;
    m_currentSlide = firstSlide;
    m_fadeMesh->hidden = 1;
    if (m_currentSlide < 0 || m_currentSlide >= static_cast<int>(m_names.size()))
        m_currentSlide = 0;
    WorkOnFirst(m_awaitPictures);
}

// The show fades in from black, so on the real clock the first picture may come a few frames late;
// until then the slide pass keeps its own texture.
void CSlideShow::WorkOnFirst(bool wait)
{
    m_currentPicture = TakePicture(false, wait);
    if (m_currentPicture == nullptr)
        return;
    m_slidePass->texture = m_currentPicture;
    WorkOnNext(false);
}

// Asks for the picture after the current one, or takes it when it is ready. wait: until it is ready
// or none is left.
void CSlideShow::WorkOnNext(bool wait)
{
    if (m_nextPicture == nullptr && m_names.size() >= 2)
    {
        m_nextPicture = TakePicture(true, wait);
        m_nextRehearsed = false;
    }
}

// The current picture (or the next, which sets the next slide) once the source has it ready; a
// picture that cannot be shown is skipped and the one that takes its place asked for. None while
// it is pending.
IOpenGLTexture* CSlideShow::TakePicture(bool next, bool wait)
{
    while (m_names.size() >= (next ? 2u : 1u))
    {
        const int index = next ? (m_nextSlide = Following(m_currentSlide)) : m_currentSlide;
        IOpenGLTexture* picture = nullptr;
        const std::string& name = m_names[index];
        const IPictureSource::State state =
            wait ? m_source->Await(name, picture) : m_source->Poll(name, picture);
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
    if (m_slidePass == nullptr)
        return;
    if (m_slideStart == SLIDE_TIME_UNSET)
        m_slideStart = now;
    EndRehearsal();
    if (m_currentPicture == nullptr)
        WorkOnFirst(false);
    if (m_currentPicture == nullptr)
        return;
    if (m_crossFade < 0.0f)
        WorkOnNext(false);
    const bool due = static_cast<float>(now - m_slideStart) * 0.001f > m_slideTime && m_crossFade < 0.0f &&
                     m_names.size() >= 2;
    if (due && m_nextPicture == nullptr && m_awaitPictures)
        WorkOnNext(true);
    if (due && m_nextPicture != nullptr)
        BeginCrossFade();
    else if (m_nextPicture != nullptr && !m_nextRehearsed && m_crossFade < 0.0f)
        Rehearse();
    if (m_crossFade >= 0.0f)
        AdvanceCrossFade(frameScale, now);
}

// The first draw of a new kind makes the driver build its program for it (llvmpipe compiles one for
// the blended, textured fade several times as long as a frame); a draw that writes nothing builds the
// same one. At opacity 0 the alpha test takes every fragment of the fade mesh away.
void CSlideShow::Rehearse()
{
    m_fadePass->texture = m_nextPicture;
    m_fadePass->opacity = 0.0f;
    m_fadeMesh->hidden = 0;
    m_rehearsing = m_nextRehearsed = true;
}

void CSlideShow::EndRehearsal()
{
    if (!m_rehearsing)
        return;
    m_fadeMesh->hidden = 1;
    m_rehearsing = false;
}

void CSlideShow::BeginCrossFade()
{
    m_fadePass->texture = m_nextPicture;
    m_fadeMesh->hidden = 0;
    m_fadePass->opacity = 0.0f;
    m_crossFade = 0.0f;
}

void CSlideShow::AdvanceCrossFade(float frameScale, uint32_t now)
{
    m_crossFade += frameScale * CROSS_FADE_STEP;
    if (m_crossFade <= 1.0f)
    {
        m_fadePass->opacity = m_crossFade;
        return;
    }
    m_fadeMesh->hidden = 1;
    m_slideStart = now;
    m_currentSlide = m_nextSlide;
    IOpenGLTexture* shown = m_currentPicture;
    m_currentPicture = m_nextPicture;
    m_nextPicture = nullptr;
    m_slidePass->texture = m_currentPicture;
    m_crossFade = -1.0f;
    // Asked for before the old picture goes, so that with two pictures it is kept, not made again.
    WorkOnNext(false);
    m_source->Release(shown);
}

void CSlideShow::Release()
{
    if (m_slidePass != nullptr)
        m_slidePass->texture = nullptr;
    if (m_fadePass != nullptr)
        m_fadePass->texture = nullptr;
    if (m_source != nullptr)
        for (IOpenGLTexture* picture : {m_currentPicture, m_nextPicture})
            if (picture != nullptr)
                m_source->Release(picture);
    m_currentPicture = m_nextPicture = nullptr;
    m_source.reset();
    m_names.clear();
}
