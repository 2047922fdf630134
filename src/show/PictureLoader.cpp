/*
 * Passes one picture at a time from a request on the main thread to the worker and back. Request
 * sets m_wanted and raises m_generation; the worker decodes and leaves its result in m_prepared;
 * Poll or Await moves that to m_uploading, and Upload sends its rows and hands the texture to the
 * texture manager. An empty m_wanted means idle: success and failure both clear it, so asking for
 * the same name again starts afresh.
 */
#include "show/PictureLoader.h"

#include "OpenGL/Texture.h"
#include "OpenGL/TextureManager.h"

#include <algorithm>
#include <limits>

PictureDecoder SlidePictureDecoder(uint32_t maxTextureSize, platform::FrameMode frame, double surfaceAspect)
{
    PictureShape shape;
    shape.maxSide = int(std::min<uint32_t>(SLIDE_MAX_SIDE, maxTextureSize));
    shape.frame = frame;
    shape.aspect = surfaceAspect;
    shape.opaque = true; // nothing behind a slide is meant to show through it
    // Captures by value, as the decoder outlives this call and runs on another thread.
    return [maxTextureSize, shape](const std::string& name) -> std::unique_ptr<IOpenGLTexture>
    {
        auto picture = std::make_unique<IOpenGLTexture>();
        if (!picture->Prepare(name.c_str(), nullptr, GL_FORMAT_RGB, 0, false, maxTextureSize, shape))
            return nullptr;
        return picture;
    };
}

CPictureLoader::CPictureLoader(PictureDecoder decoder, uint32_t uploadRows)
    : m_decoder(std::move(decoder)), m_uploadRows(uploadRows), m_worker([this] { Work(); })
{
}

CPictureLoader::~CPictureLoader()
{
    {
        // Changed under the lock so that the worker can't miss it between testing its condition
        // and going to sleep. The join then waits for any decode still running.
        std::lock_guard<std::mutex> lock(m_lock);
        m_stopping = true;
    }
    m_changed.notify_all();
    m_worker.join();
}

void CPictureLoader::Work()
{
    uint64_t taken = 0;
    std::unique_lock<std::mutex> lock(m_lock);
    for (;;)
    {
        m_changed.wait(lock, [&]
                       { return m_stopping || (!m_wanted.empty() && !m_decoded && taken != m_generation); });
        if (m_stopping)
            return;
        // Copied because Request may change m_wanted while the lock is open during the decode.
        const std::string name = m_wanted;
        taken = m_generation;
        lock.unlock();
        std::unique_ptr<IOpenGLTexture> result = m_decoder(name);
        lock.lock();
        if (taken != m_generation)
            continue; // asked for another meanwhile: this one is dropped
        m_prepared = std::move(result);
        m_decoded = true;
        m_changed.notify_all();
    }
}

void CPictureLoader::Request(const std::string& name)
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_wanted == name)
            return;
        m_wanted = name;
        ++m_generation;
        m_decoded = false;
        m_prepared.reset();
    }
    m_uploading.reset();
    m_changed.notify_all();
}

IPictureSource::State CPictureLoader::Poll(const std::string& name, IOpenGLTexture*& texture)
{
    // Read without the lock: only the main thread writes m_wanted, and the worker just reads it.
    if (m_wanted != name)
    {
        if ((texture = textures::Find(name.c_str(), nullptr)) != nullptr)
            return State::Ready;
        Request(name);
        return State::Pending;
    }
    if (!m_uploading)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (!m_decoded)
            return State::Pending;
        // Decoded but with nothing prepared is how the worker reports a failure.
        if (!m_prepared)
        {
            m_wanted.clear();
            return State::Failed;
        }
        m_uploading = std::move(m_prepared);
    }
    return Upload(m_uploadRows, texture);
}

IPictureSource::State CPictureLoader::Await(const std::string& name, IOpenGLTexture*& texture)
{
    if (m_wanted != name)
    {
        if ((texture = textures::Find(name.c_str(), nullptr)) != nullptr)
            return State::Ready;
        Request(name);
    }
    if (!m_uploading)
    {
        std::unique_lock<std::mutex> lock(m_lock);
        // The wait opens the lock, which the worker needs to store its result.
        m_changed.wait(lock, [&] { return m_decoded; });
        if (!m_prepared)
        {
            m_wanted.clear();
            return State::Failed;
        }
        m_uploading = std::move(m_prepared);
    }
    // The caller is waiting anyway, so the upload isn't split into bands.
    return Upload(std::numeric_limits<uint32_t>::max(), texture);
}

IPictureSource::State CPictureLoader::Upload(uint32_t rows, IOpenGLTexture*& texture)
{
    const bool done = m_uploading->UploadRows(rows);
    if (!done && !m_uploading->Failed())
        return State::Pending;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // Locked because the worker's wait condition reads m_wanted.
        m_wanted.clear();
    }
    if (!done)
    {
        m_uploading.reset();
        return State::Failed;
    }
    texture = textures::Adopt(std::move(m_uploading));
    return State::Ready;
}

void CPictureLoader::Release(IOpenGLTexture* texture)
{
    textures::Release(texture->name.c_str(), nullptr);
}
