#include "show/SlideShow.h"
#include "GL3D/MatPass.h"
#include "GL3D/Mesh.h"
#include "OpenGL/OpenGLDevice.h"
#include "OpenGL/Texture.h"
#include <cstdio>

std::string PictureName(int index)
{
    char name[32];
    std::snprintf(name, sizeof(name), "Pictures\\%03d.jpg", index);
    return name;
}

void CSlideShow::LoadPictures(int pictureCount)
{
    COpenGLDevice* device = GetDevice();
    for (int i = 0; i < pictureCount; ++i)
    {
        IOpenGLTexture* picture = device->LoadTexture(PictureName(i).c_str(), nullptr, GL_FORMAT_RGB, 0);
        if (picture != nullptr)
            pictures.push_back(picture);
    }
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
    if (pictures.empty())
        return;
    if (currentSlide < 0 || currentSlide >= static_cast<int>(pictures.size()))
        currentSlide = 0;
    slidePass->texture = pictures[currentSlide];
}

void CSlideShow::Step(float frameScale, uint32_t now)
{
    if (slidePass == nullptr)
        return;
    if (slideStart == SLIDE_TIME_UNSET)
        slideStart = now;
    if (static_cast<float>(now - slideStart) * 0.001f > slideTime && crossFade < 0.0f && pictures.size() >= 2)
        BeginCrossFade();
    if (crossFade >= 0.0f)
        AdvanceCrossFade(frameScale, now);
}

void CSlideShow::BeginCrossFade()
{
    nextSlide = currentSlide + 1;
    if (nextSlide >= static_cast<int>(pictures.size()))
        nextSlide = 0;
    fadePass->texture = pictures[nextSlide];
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
    slidePass->texture = pictures[currentSlide];
    crossFade = -1.0f;
}

void CSlideShow::Release()
{
    if (slidePass != nullptr)
        slidePass->texture = nullptr;
    if (fadePass != nullptr)
        fadePass->texture = nullptr;
    COpenGLDevice* device = GetDeviceIfAny();
    for (IOpenGLTexture* picture : pictures)
        if (device != nullptr)
            device->ReleaseTexture(picture->name.c_str(), nullptr);
    pictures.clear();
}
