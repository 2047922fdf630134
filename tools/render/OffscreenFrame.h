// The frame the show draws into while it renders to a file: a framebuffer object of the render's size
// (colour and 24-bit depth) bound in place of the window, so that nothing of the window system (a
// covered or hidden window, the screen's size) reaches the pixels, and read back after each frame.
// Needs a current OpenGL context whose driver has framebuffer objects (Mesa's llvmpipe has them).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace render
{
class OffscreenFrame
{
public:
    OffscreenFrame() = default;
    ~OffscreenFrame();
    OffscreenFrame(const OffscreenFrame&) = delete;
    OffscreenFrame& operator=(const OffscreenFrame&) = delete;

    // False, with the reason, when the driver cannot make it.
    bool Create(int width, int height, std::string& error);
    void Bind();
    // The frame's pixels as RGB rows, the top row first.
    const std::vector<uint8_t>& Read();

private:
    int m_width = 0, m_height = 0;
    uint32_t m_framebuffer = 0;
    uint32_t m_renderbuffers[2] = {0, 0}; // colour, depth
    std::vector<uint8_t> m_rows;          // as OpenGL gives them, the bottom row first
    std::vector<uint8_t> m_pixels;
};
} // namespace render
