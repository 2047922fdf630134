// Our scaler against GLU's on the same packed bytes: every case must give the very same bytes, for random
// texels, for the extreme values and for smooth and sharp patterns.
#include "OpenGL/ImageScale.h"
#include "OpenGL/Texture.h"
#include "support/GlWindow.h"

#include <GL/glu.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>

namespace
{
// One scaling request; what only labels it in failure messages.
struct Case
{
    uint32_t width, height, newWidth, newHeight;
    const char* what;
};

// Each direction is grown and shrunk alone as well as together, so a fault in one axis is not
// hidden by the other. Exact halving, halving of one axis, single rows or columns and unchanged
// sizes have entries of their own, as they are the likeliest to differ from the general case.
const Case CASES[] = {
    {1024, 768, 1024, 1024, "the slide show's pictures"},
    {100, 50, 256, 50, "growing across"},
    {300, 40, 128, 40, "shrinking across"},
    {40, 60, 40, 128, "growing down"},
    {40, 300, 40, 64, "shrinking down"},
    {37, 23, 64, 32, "growing both ways"},
    {300, 200, 128, 64, "shrinking both ways"},
    {97, 61, 50, 77, "shrinking across, growing down, no whole ratio"},
    {61, 97, 77, 50, "growing across, shrinking down, no whole ratio"},
    {96, 96, 32, 32, "shrinking by three"},
    {1000, 3, 7, 2, "shrinking by a large ratio"},
    {1, 37, 1, 64, "one column"},
    {45, 1, 64, 1, "one row"},
    {1, 1, 1, 1, "one texel left alone"},
    {1, 1, 4, 4, "one texel grown"},
    {5, 3, 5, 3, "the same size"},
    {64, 48, 32, 24, "exact halving"},
    {2, 2, 1, 1, "halving to one texel"},
    {2048, 2048, 1024, 1024, "halving a large picture"},
    {64, 48, 32, 48, "halving across only"},
    {33, 17, 64, 32, "odd rows"},
    {33, 17, 16, 8, "odd rows shrunk"},
    {1023, 767, 1024, 1024, "a large picture just short"},
    {1280, 960, 1024, 1024, "a picture larger than the largest texture"},
};

using Pattern = std::function<uint8_t(uint32_t x, uint32_t y, int component)>;

struct NamedPattern
{
    const char* name;
    Pattern texel;
};

// The generator sits behind a shared_ptr so that copies of the std::function keep drawing from one
// sequence. Each call starts again from the same seed, which makes the random image of a case
// independent of the cases run before it.
std::vector<NamedPattern> Patterns()
{
    auto random = std::make_shared<std::mt19937>(1234);
    // The ramps wrap at 256: along the first row x = 36 gives 252 and x = 37 gives 259, stored as
    // 3. That puts a sharp edge into an otherwise smooth pattern.
    return {
        {"random", [random](uint32_t, uint32_t, int) { return uint8_t((*random)() >> 24); }},
        {"white", [](uint32_t, uint32_t, int) { return uint8_t(255); }},
        {"black and white checks",
         [](uint32_t x, uint32_t y, int) { return uint8_t((x + y) % 2 ? 255 : 0); }},
        {"ramps", [](uint32_t x, uint32_t y, int k) { return uint8_t(x * 7 + y * 3 + k * 50); }},
    };
}

// Rows follow each other without padding. The texel function is called in storage order, which the
// random pattern depends on to be repeatable, and the size is widened to size_t before
// multiplying.
std::vector<uint8_t> MakeImage(uint32_t width, uint32_t height, int components, const Pattern& texel)
{
    std::vector<uint8_t> image;
    image.reserve(size_t(width) * height * components);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            for (int k = 0; k < components; ++k)
                image.push_back(texel(x, y, k));
    return image;
}

// Needs a current OpenGL context, because GLU takes the row alignment from the pixel store.
// Alignment 1 matches the packed images: a row of 37 RGB texels is 111 bytes, which the default
// alignment of 4 would read as 112. Both alignments are still 1 when it returns.
std::vector<uint8_t> GluScale(int components, const Case& c, const std::vector<uint8_t>& source)
{
    std::vector<uint8_t> scaled(size_t(c.newWidth) * c.newHeight * components);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    GLint failed =
        gluScaleImage(components == 4 ? GL_RGBA : GL_RGB, GLint(c.width), GLint(c.height), GL_UNSIGNED_BYTE,
                      source.data(), GLint(c.newWidth), GLint(c.newHeight), GL_UNSIGNED_BYTE, scaled.data());
    EXPECT_EQ(failed, 0);
    return scaled;
}

// Where the two first differ, for a readable failure.
std::string FirstDifference(const std::vector<uint8_t>& ours, const std::vector<uint8_t>& glu, const Case& c,
                            int components)
{
    size_t differing = 0, first = 0;
    // Walking from the end to the front counts the differing bytes and leaves first at the lowest
    // differing index.
    for (size_t i = ours.size(); i-- > 0;)
        if (ours[i] != glu[i])
            ++differing, first = i;
    // With 3 components and a new width of 64, byte 200 belongs to texel 66, which is x 2, y 1,
    // component 2.
    size_t texel = first / size_t(components);
    return std::to_string(differing) + " bytes differ, the first at x " + std::to_string(texel % c.newWidth) +
           " y " + std::to_string(texel / c.newWidth) + " component " + std::to_string(first % components) +
           ": ours " + std::to_string(ours[first]) + ", GLU's " + std::to_string(glu[first]);
}

class ImageScale : public testing::Test
{
protected:
    // One window serves the whole suite, and it is let go in TearDownTestSuite rather than when
    // static objects are destroyed at exit.
    static void SetUpTestSuite() { s_gl = std::make_unique<support::GlWindow>(); }
    static void TearDownTestSuite() { s_gl.reset(); }
    static std::unique_ptr<support::GlWindow> s_gl;
};
std::unique_ptr<support::GlWindow> ImageScale::s_gl;

TEST_F(ImageScale, GivesGlusBytesForEverySizeAndPattern)
{
    for (const Case& c : CASES)
        for (int components : {3, 4})
            for (const NamedPattern& pattern : Patterns())
            {
                SCOPED_TRACE(testing::Message()
                             << c.what << ": " << c.width << "x" << c.height << " to " << c.newWidth << "x"
                             << c.newHeight << ", " << components << " components, " << pattern.name);
                std::vector<uint8_t> source = MakeImage(c.width, c.height, components, pattern.texel);
                std::vector<uint8_t> glu = GluScale(components, c, source);
                std::vector<uint8_t> ours;
                ASSERT_TRUE(
                    ScalePackedImage(components, c.width, c.height, source, c.newWidth, c.newHeight, ours));
                // Stops here on a size mismatch, because FirstDifference indexes both images by
                // the length of ours.
                ASSERT_EQ(ours.size(), glu.size());
                EXPECT_TRUE(ours == glu) << FirstDifference(ours, glu, c, components);
            }
}

// Two source lines whose blend, in GLU's arithmetic, lies just below a multiple of 256 in 16 bits, where
// a quicker rounding than GLU's would give the next byte up: first rows (or columns) of these values.
TEST_F(ImageScale, KeepsGlusByteWhereTheBlendLiesOnTheEdgeOfOne)
{
    // The first entry grows 2 lines to 19, the second shrinks 41 to 32, so both directions of
    // scaling meet the edge.
    struct
    {
        uint32_t lines, newLines;
        uint8_t first, second;
    } edges[] = {{2, 19, 117, 250}, {41, 32, 212, 240}};
    for (const auto& edge : edges)
        for (bool across : {false, true})
            for (int components : {3, 4})
            {
                // The other axis stays at 16, so the blend comes from the tested axis alone.
                Case c = across ? Case{edge.lines, 16, edge.newLines, 16, "columns"}
                                : Case{16, edge.lines, 16, edge.newLines, "rows"};
                SCOPED_TRACE(testing::Message() << c.what << " " << edge.lines << " to " << edge.newLines
                                                << ", " << components << " components");
                std::vector<uint8_t> source =
                    MakeImage(c.width, c.height, components,
                              [&](uint32_t x, uint32_t y, int)
                              {
                                  uint32_t line = across ? x : y;
                                  return line == 0 ? edge.first : line == 1 ? edge.second : uint8_t(line * 5);
                              });
                std::vector<uint8_t> ours;
                ASSERT_TRUE(
                    ScalePackedImage(components, c.width, c.height, source, c.newWidth, c.newHeight, ours));
                std::vector<uint8_t> glu = GluScale(components, c, source);
                EXPECT_TRUE(ours == glu) << FirstDifference(ours, glu, c, components);
            }
}

TEST_F(ImageScale, TextureScalingGivesGlusBytesWhateverThePixelStore)
{
    // Values other than 1 and the default 4, so that a pixel store left changed by the scaling
    // would show.
    glPixelStorei(GL_PACK_ALIGNMENT, 8);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 2);
    Case c{300, 100, 512, 128, "a picture of the slide show"};
    std::vector<uint8_t> source = MakeImage(c.width, c.height, 3, Patterns()[0].texel);
    IOpenGLTexture texture;
    texture.width = c.width;
    texture.height = c.height;
    texture.dataFormat = GL_RGB;
    texture.pixels = source;
    // Each side goes up to the next power of two, 300 to 512 and 100 to 128, both within the limit
    // of 1024.
    ASSERT_TRUE(texture.ScaleToPowerOfTwo(1024));
    EXPECT_EQ(texture.width, c.newWidth);
    EXPECT_EQ(texture.height, c.newHeight);
    GLint pack = 0, unpack = 0;
    // Read back before GluScale is called below, as that sets both alignments to 1.
    glGetIntegerv(GL_PACK_ALIGNMENT, &pack);
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpack);
    EXPECT_EQ(pack, 8);
    EXPECT_EQ(unpack, 2);
    EXPECT_TRUE(texture.pixels == GluScale(3, c, source));
}

TEST(ImageScaleRefuses, WhatItCannotScaleAndLeavesTheTargetAlone)
{
    // Exactly the 36 bytes of a 4x3 picture with three components. Two components would need just
    // 24, so that case is refused for its component count and not for a lack of bytes; four would
    // need 48.
    const std::vector<uint8_t> source(4 * 3 * 3, 9);
    const std::vector<uint8_t> untouched{1, 2, 3};
    struct
    {
        int components;
        uint32_t width, height, newWidth, newHeight;
        size_t sourceBytes;
        // Null marks the one request that should succeed.
        const char* what;
    } cases[] = {
        {3, 4, 3, 8, 4, source.size(), nullptr},
        {2, 4, 3, 8, 4, source.size(), "two components"},
        {3, 0, 3, 8, 4, 0, "no width"},
        {3, 4, 3, 8, 0, source.size(), "no new height"},
        {3, 4, 3, 8, 4, source.size() - 1, "a source a byte short"},
        {4, 4, 3, 8, 4, source.size(), "a source too short for four components"},
    };
    for (const auto& c : cases)
    {
        // Starts with contents of its own, so a refusal that cleared or resized the target would
        // be noticed.
        std::vector<uint8_t> target = untouched;
        bool scaled =
            ScalePackedImage(c.components, c.width, c.height, std::span(source).first(c.sourceBytes),
                             c.newWidth, c.newHeight, target);
        EXPECT_EQ(scaled, c.what == nullptr) << (c.what ? c.what : "a good request");
        // A picture of nothing but 9s must stay all 9s at the new size, 8 * 4 * 3 = 96 bytes.
        if (c.what)
            EXPECT_EQ(target, untouched) << c.what;
        else
            EXPECT_EQ(target, std::vector<uint8_t>(8 * 4 * 3, 9));
    }
}

TEST(ImageScaleRefuses, ATextureKeepsItsPixelsAndSizeWhenItsPixelsAreShort)
{
    IOpenGLTexture texture;
    texture.width = 300;
    texture.height = 200;
    texture.dataFormat = GL_RGBA;
    // Three bytes a texel under a format of four: 180000 bytes where 240000 are needed. The
    // refusal must leave width, height and pixels as they were, so that they still describe the
    // same picture.
    texture.pixels.assign(300 * 200 * 3, 5);
    EXPECT_FALSE(texture.ScaleToPowerOfTwo(1024));
    EXPECT_EQ(texture.width, 300u);
    EXPECT_EQ(texture.height, 200u);
    EXPECT_EQ(texture.pixels, std::vector<uint8_t>(300 * 200 * 3, 5));
}
} // namespace
