// The slide show's real picture source: one worker thread decodes, scales down to the slide's need
// and to powers of two (the texture manager's Prepare), while the show goes on; the main thread only
// uploads, a band of rows a frame, and gives the texture to the texture manager's list. At most one
// picture is under way at a time. The decoder is a parameter so that tests can slow it down.
#pragma once
#include "platform/image/Frame.h"
#include "show/PictureSource.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

// Runs on the worker: the picture ready for upload, or none when it cannot be shown.
using PictureDecoder = std::function<std::unique_ptr<IOpenGLTexture>(const std::string& name)>;

// The longest side a picture is given before the power-of-two step: the slide needs no more.
constexpr int SLIDE_MAX_SIDE = 2048;

// Texture::Prepare with the slide show's format (GL_RGB8, no flags), framed to the surface's aspect,
// its long side at most SLIDE_MAX_SIDE or the device's limit; needs the maximum texture size of the
// context, taken before.
PictureDecoder SlidePictureDecoder(uint32_t maxTextureSize,
                                   platform::FrameMode frame = platform::FrameMode::Stretch,
                                   double surfaceAspect = 0.0);

class CPictureLoader : public IPictureSource
{
public:
    // Rows sent to OpenGL a frame: a 1024-texel-wide band of them takes a few milliseconds on a
    // software renderer, a whole picture several frames' worth.
    static constexpr uint32_t UPLOAD_ROWS_PER_FRAME = 256;

    explicit CPictureLoader(PictureDecoder decoder, uint32_t uploadRows = UPLOAD_ROWS_PER_FRAME);
    ~CPictureLoader() override; // stops the worker; a picture under way is dropped

    void Request(const std::string& name) override;
    State Poll(const std::string& name, IOpenGLTexture*& texture) override;
    State Await(const std::string& name, IOpenGLTexture*& texture) override;
    void Release(IOpenGLTexture* texture) override;

private:
    void Work();
    State Upload(uint32_t rows, IOpenGLTexture*& texture);

    PictureDecoder m_decoder;
    uint32_t m_uploadRows;

    // Shared with the worker, under m_lock.
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::string m_wanted;      // the picture asked for; empty: none
    uint64_t m_generation = 0; // counts requests, so that a late result of an older one is dropped
    bool m_decoded = false;    // the worker is done with the wanted picture
    std::unique_ptr<IOpenGLTexture> m_prepared; // its result, none when it failed
    bool m_stopping = false;

    // Main thread only: the decoded picture while it is being uploaded.
    std::unique_ptr<IOpenGLTexture> m_uploading;
    std::thread m_worker;
};
