/*
 * A frame is drawn into a framebuffer object with a colour and a depth renderbuffer, then read
 * back as tightly packed RGB rows. The framebuffer entry points are looked up once through the
 * OpenGL context and shared by every frame object. Create has to succeed before Bind or Read,
 * which do not check for it, and Read takes whatever framebuffer is bound at that moment, so Bind
 * must still be in effect. The object has to be destroyed while its context is still current.
 */
#include "render/OffscreenFrame.h"
#include "platform/display/GLContext.h"
#include <cstring>
#include <GL/gl.h>
#include <GL/glext.h>

namespace render
{
namespace
{
struct FramebufferCalls
{
    PFNGLGENFRAMEBUFFERSPROC genFramebuffers;
    PFNGLDELETEFRAMEBUFFERSPROC deleteFramebuffers;
    PFNGLBINDFRAMEBUFFERPROC bindFramebuffer;
    PFNGLGENRENDERBUFFERSPROC genRenderbuffers;
    PFNGLDELETERENDERBUFFERSPROC deleteRenderbuffers;
    PFNGLBINDRENDERBUFFERPROC bindRenderbuffer;
    PFNGLRENDERBUFFERSTORAGEPROC renderbufferStorage;
    PFNGLFRAMEBUFFERRENDERBUFFERPROC framebufferRenderbuffer;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC checkFramebufferStatus;
};

// Deduces the pointer type from the field being filled, so the cast always matches that field.
template <typename Call> bool Find(Call& call, const char* name)
{
    call = reinterpret_cast<Call>(platform::GetGLProcAddress(name));
    return call != nullptr;
}

// None when the driver lacks one of them.
const FramebufferCalls* Calls()
{
    // The table is filled as a side effect of initialising found, which happens once, on the first
    // call. A failed lookup is remembered too and not tried again, so the first call needs the
    // context to be there. The && chain stops at the first missing entry and leaves the later ones
    // null, hence the all-or-nothing result.
    static FramebufferCalls calls{};
    static const bool found = Find(calls.genFramebuffers, "glGenFramebuffers") &&
                              Find(calls.deleteFramebuffers, "glDeleteFramebuffers") &&
                              Find(calls.bindFramebuffer, "glBindFramebuffer") &&
                              Find(calls.genRenderbuffers, "glGenRenderbuffers") &&
                              Find(calls.deleteRenderbuffers, "glDeleteRenderbuffers") &&
                              Find(calls.bindRenderbuffer, "glBindRenderbuffer") &&
                              Find(calls.renderbufferStorage, "glRenderbufferStorage") &&
                              Find(calls.framebufferRenderbuffer, "glFramebufferRenderbuffer") &&
                              Find(calls.checkFramebufferStatus, "glCheckFramebufferStatus");
    return found ? &calls : nullptr;
}
} // namespace

OffscreenFrame::~OffscreenFrame()
{
    // A frame that was never created has the name 0 and nothing to delete.
    const FramebufferCalls* gl = Calls();
    if (gl == nullptr || m_framebuffer == 0)
        return;
    gl->bindFramebuffer(GL_FRAMEBUFFER, 0);
    gl->deleteFramebuffers(1, &m_framebuffer);
    gl->deleteRenderbuffers(2, m_renderbuffers);
}

bool OffscreenFrame::Create(int width, int height, std::string& error)
{
    const FramebufferCalls* gl = Calls();
    if (gl == nullptr)
    {
        error = "the OpenGL driver has no framebuffer objects to render into";
        return false;
    }
    m_width = width;
    m_height = height;
    gl->genFramebuffers(1, &m_framebuffer);
    gl->genRenderbuffers(2, m_renderbuffers);
    // Both arrays run parallel to m_renderbuffers: index 0 is colour, index 1 depth.
    const GLenum formats[2] = {GL_RGBA8, GL_DEPTH_COMPONENT24};
    const GLenum attachments[2] = {GL_COLOR_ATTACHMENT0, GL_DEPTH_ATTACHMENT};
    gl->bindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    for (int i = 0; i < 2; ++i)
    {
        gl->bindRenderbuffer(GL_RENDERBUFFER, m_renderbuffers[i]);
        gl->renderbufferStorage(GL_RENDERBUFFER, formats[i], width, height);
        gl->framebufferRenderbuffer(GL_FRAMEBUFFER, attachments[i], GL_RENDERBUFFER, m_renderbuffers[i]);
    }
    // The names generated above stay in the members after this failure, so the destructor still
    // deletes them.
    if (gl->checkFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    {
        error = "the OpenGL driver cannot render a " + std::to_string(width) + "x" + std::to_string(height) +
                " frame off screen";
        return false;
    }
    // Widening before multiplying keeps the product out of int. A 1920x1080 frame takes 6,220,800
    // bytes.
    m_rows.resize(size_t(width) * height * 3);
    m_pixels.resize(m_rows.size());
    return true;
}

void OffscreenFrame::Bind()
{
    Calls()->bindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
}

// The result refers to a member that the next Read overwrites.
const std::vector<uint8_t>& OffscreenFrame::Read()
{
    // With OpenGL's default alignment of 4, a row 5 pixels wide would take 16 bytes instead of 15,
    // and the read would run past m_rows.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, m_width, m_height, GL_RGB, GL_UNSIGNED_BYTE, m_rows.data());
    const size_t stride = size_t(m_width) * 3;
    // Turns the picture upside down: with a height of 4, row 0 of the result comes from row 3 of
    // OpenGL's.
    for (int y = 0; y < m_height; ++y)
        std::memcpy(&m_pixels[y * stride], &m_rows[(m_height - 1 - y) * stride], stride);
    return m_pixels;
}
} // namespace render
