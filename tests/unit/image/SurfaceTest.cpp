/*
 * Exercises the image decoder from bytes in memory to pixels read back. Most tests build a TGA,
 * JPEG or PNG with the fixture makers, load it into a fresh surface, check size and depth, convert
 * to a known layout, and only then compare pixels with the function that drew the picture. Damaged
 * files are made by cutting or overwriting good ones, so each differs from a loadable file in one
 * known way. The helpers that read pixels rely on the conversion having come first.
 */
#include "platform/image/Surface.h"
#include "ImageFixtures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

using platform::UI_Surface;
using namespace fixtures;

namespace
{
Rgba PixelAt(const UI_Surface& surface, int x, int y)
{
    // Steps four bytes per pixel, so the surface must already be converted to RGBA. Rows are found
    // through the pitch, which may exceed width * 4. Neither coordinate is checked.
    const uint8_t* p = surface.Pixels() + y * surface.Pitch() + x * 4;
    return {p[0], p[1], p[2], p[3]};
}

bool Load(UI_Surface& surface, const Bytes& bytes)
{
    return surface.Load(bytes.data(), bytes.size());
}

Bytes ReadFixture(const char* name)
{
    std::ifstream file(std::string(MS_SOURCE_DIR) + "/tests/unit/image/" + name, std::ios::binary);
    Bytes bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // An empty result would also be refused by the loader, so without this check a missing fixture
    // would let the bad-file test pass for the wrong reason.
    EXPECT_FALSE(bytes.empty()) << name;
    return bytes;
}

struct TgaCase
{
    // Becomes the suffix of the test's name, so googletest accepts only letters, digits and
    // underscores here.
    const char* name;
    TgaLayout layout;
};

class TgaDecoding : public testing::TestWithParam<TgaCase>
{
};

// Every layout must come out with row 0 on top and the same colours; 32-bit files keep their alpha.
TEST_P(TgaDecoding, GivesTopRowFirstWithTheFilesColours)
{
    const TgaLayout layout = GetParam().layout;
    // Unequal sides expose swapped dimensions. Seven pixels of 3 bytes make 21, not a multiple of
    // four, so confusing padded rows with packed ones would show.
    const int width = 7, height = 5;
    UI_Surface surface;
    ASSERT_TRUE(Load(surface, MakeTga(width, height, layout)));
    EXPECT_EQ(surface.Width(), width);
    EXPECT_EQ(surface.Height(), height);
    EXPECT_EQ(surface.BitsPerPixel(), layout.bits == 32 ? 32 : 24); // grey comes as RGB
    EXPECT_EQ(surface.HasAlpha(), layout.bits == 32);
    ASSERT_TRUE(surface.Convert(UI_Surface::Layout::RGBA));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            // Grey files are expected to repeat the gradient's red value in all three channels.
            // Both 8-bit and 24-bit files carry no alpha, so conversion must fill in 255.
            Rgba want = Gradient(x, y);
            if (layout.bits == 8)
                want = {want.r, want.r, want.r, 255};
            else if (layout.bits == 24)
                want.a = 255;
            // Stops at the first wrong pixel, since one misplaced row would otherwise report every
            // pixel after it.
            ASSERT_EQ(PixelAt(surface, x, y), want) << "at " << x << "," << y;
        }
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, TgaDecoding,
    testing::Values(TgaCase{"Rgb24BottomUp", {24, false, false}}, TgaCase{"Rgb24TopDown", {24, true, false}},
                    TgaCase{"Rgba32BottomUp", {32, false, false}},
                    TgaCase{"Rgba32TopDown", {32, true, false}}, TgaCase{"Rgb24Rle", {24, false, true}},
                    TgaCase{"Rgba32RleTopDown", {32, true, true}}, TgaCase{"Grey8", {8, false, false}}),
    [](const auto& info) { return info.param.name; });

TEST(Surface, RgbLayoutIsPackedBytesWithRowsAtThePitch)
{
    UI_Surface surface;
    ASSERT_TRUE(Load(surface, MakeTga(5, 3, {32, false, false})));
    ASSERT_TRUE(surface.Convert(UI_Surface::Layout::RGB));
    // Five pixels of 3 bytes need 15. A larger pitch is allowed, which is why the loop steps rows
    // by the pitch and not by 15.
    ASSERT_GE(surface.Pitch(), 15);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
        {
            const uint8_t* p = surface.Pixels() + y * surface.Pitch() + x * 3;
            Rgba want = Gradient(x, y);
            // There is no alpha byte in this layout, so the expected alpha is copied to both sides
            // and only the colours are compared.
            EXPECT_EQ((Rgba{p[0], p[1], p[2], want.a}), want);
        }
}

TEST(Surface, JpegDecodesWithTopRowFirst)
{
    const int width = 64, height = 48;
    UI_Surface surface;
    ASSERT_TRUE(Load(surface, MakeJpeg(width, height, RedOverBlue(height))));
    EXPECT_EQ(surface.Width(), width);
    EXPECT_EQ(surface.Height(), height);
    EXPECT_EQ(surface.BitsPerPixel(), 24);
    EXPECT_FALSE(surface.HasAlpha());
    ASSERT_TRUE(surface.Convert(UI_Surface::Layout::RGBA));
    // Samples row 2 and row 45 of 48, far from the border between the colours. JPEG is lossy, so
    // the checks below allow a margin instead of asking for exactly 255 and 0.
    Rgba top = PixelAt(surface, 10, 2), bottom = PixelAt(surface, 10, height - 3);
    EXPECT_GT(top.r, 230);
    EXPECT_LT(top.b, 25);
    EXPECT_GT(bottom.b, 230);
    EXPECT_LT(bottom.r, 25);
    EXPECT_EQ(top.a, 255);
}

TEST(Surface, AlphaMaskBecomesTheAlphaBytes)
{
    UI_Surface surface;
    ASSERT_TRUE(Load(surface, MakeTga(6, 4, {24, false, false})));
    EXPECT_FALSE(surface.HasAlpha());
    // Gives every pixel its own value: y stays below 4 while x steps by 40, and the largest, 5 *
    // 40 + 3 = 203, still fits a byte.
    auto mask = [](int x, int y) {
        return Rgba{uint8_t(x * 40 + y), uint8_t(x * 40 + y), uint8_t(x * 40 + y), 0};
    };
    // The mask is stored top-down and the picture bottom-up, so alpha lands on the right pixels
    // only if both are brought to the same row order.
    Bytes maskFile = MakeTga(6, 4, {8, true, false}, mask);
    ASSERT_TRUE(surface.LoadAlphaMask(maskFile.data(), maskFile.size()));
    EXPECT_TRUE(surface.HasAlpha());
    ASSERT_TRUE(surface.Convert(UI_Surface::Layout::RGBA));
    surface.UploadAlpha();
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
        {
            Rgba want = Gradient(x, y);
            want.a = mask(x, y).r;
            ASSERT_EQ(PixelAt(surface, x, y), want) << "at " << x << "," << y;
        }
}

TEST(Surface, AlphaMaskOfAnotherSizeOrUndecodableIsRefused)
{
    UI_Surface surface;
    ASSERT_TRUE(Load(surface, MakeTga(6, 4, {24, false, false})));
    // One column short of the 6x4 picture, so a matching height alone must not be enough.
    Bytes smaller = MakeTga(5, 4, {8, false, false});
    EXPECT_FALSE(surface.LoadAlphaMask(smaller.data(), smaller.size()));
    Bytes junk(100, 0x55);
    EXPECT_FALSE(surface.LoadAlphaMask(junk.data(), junk.size()));
    // Neither refused mask may leave the surface marked as having alpha.
    EXPECT_FALSE(surface.HasAlpha());
}

Bytes Truncated(Bytes bytes, size_t keep)
{
    // Works on its own copy, so one good file can serve many cases. A keep above the current size
    // would append zeros instead of cutting.
    bytes.resize(keep);
    return bytes;
}

Bytes WithBytes(Bytes bytes, size_t at, std::initializer_list<uint8_t> values)
{
    // Overwrites without changing the length. The caller must keep at + values.size() within the
    // file, as std::copy checks no bounds.
    std::copy(values.begin(), values.end(), bytes.begin() + long(at));
    return bytes;
}

// Finds the frame header of a JPEG so that a test can write other sizes into it.
size_t FrameHeader(const Bytes& jpeg)
{
    // Starts after the two-byte start marker and takes the first ff c0, ff c1 or ff c2 it meets.
    for (size_t i = 2; i + 1 < jpeg.size(); ++i)
        if (jpeg[i] == 0xff && jpeg[i + 1] >= 0xc0 && jpeg[i + 1] <= 0xc2)
            return i;
    throw std::runtime_error("no frame header");
}

TEST(Surface, RefusesBadFiles)
{
    const Bytes tga = MakeTga(40, 30, {24, false, false});
    const Bytes rle = MakeTga(40, 30, {32, true, true}, [](int x, int) { return Rgba{uint8_t(x), 1, 2, 3}; });
    const Bytes jpeg = MakeJpeg(64, 48, Gradient);
    // From the marker, two bytes of marker, two of length and one of precision put the height at
    // sof + 5 and the width at sof + 7, both high byte first: 13 a1 32 08 reads as height 5025,
    // width 12808. In the TGA header the type is at 2, the width at 12, the height at 14 and the
    // bits per pixel at 16, low byte first.
    const size_t sof = FrameHeader(jpeg);
    struct
    {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"empty file", {}},
        {"three bytes", {0xff, 0xd8, 0xff}},
        {"TGA header only", Truncated(tga, 18)},
        {"TGA cut in the pixels", Truncated(tga, tga.size() - 1)},
        {"RLE TGA cut in the packets", Truncated(rle, rle.size() - 2)},
        {"TGA of unknown type", WithBytes(tga, 2, {7})},
        {"TGA of 12 bits a pixel", WithBytes(tga, 16, {12})},
        {"TGA zero wide", WithBytes(tga, 12, {0, 0})},
        {"TGA of 65535x65535", WithBytes(tga, 12, {0xff, 0xff, 0xff, 0xff})},
        {"JPEG cut in the scan", Truncated(jpeg, jpeg.size() * 2 / 3)},
        {"JPEG without its end marker", Truncated(jpeg, jpeg.size() - 2)},
        {"JPEG with a broken segment", WithBytes(jpeg, 2, {0x12})},
        {"JPEG of zero height", WithBytes(jpeg, sof + 5, {0, 0})},
        {"JPEG of 16000x16000", WithBytes(jpeg, sof + 5, {0x3e, 0x80, 0x3e, 0x80})},
        {"JPEG of 60000x60000", WithBytes(jpeg, sof + 5, {0xea, 0x60, 0xea, 0x60})},
        {"JPEG of 64x48 claiming 12808x5025", WithBytes(jpeg, sof + 5, {0x13, 0xa1, 0x32, 0x08})},
        {"431 bytes claiming 12808x5025, found by fuzzing",
         ReadFixture("claims-64-megapixels-in-431-bytes.jpg")},
    };
    for (const auto& c : cases)
    {
        // A new surface for each case, so null pixels show that the refused load left nothing
        // behind.
        UI_Surface surface;
        EXPECT_FALSE(Load(surface, c.bytes)) << c.what;
        EXPECT_EQ(surface.Pixels(), nullptr) << c.what;
    }
    UI_Surface surface;
    EXPECT_FALSE(surface.Load(nullptr, 100));
}

// A picture of one colour is the least data a JPEG can hold for its size: it must still be taken.
TEST(Surface, TakesALargeJpegOfOneColour)
{
    // Counterpart to the tiny files with huge claimed sizes above: a limit on pixels per byte must
    // not be so strict that it refuses this one.
    UI_Surface surface;
    ASSERT_TRUE(Load(surface, MakeJpeg(
                                  2048, 2048,
                                  [](int, int) {
                                      return Rgba{90, 90, 90, 255};
                                  },
                                  50)));
    EXPECT_EQ(surface.Width(), 2048);
    EXPECT_EQ(surface.Height(), 2048);
}

// A JPEG larger than needed comes out of the decoder at the smallest eighth of its size that still
// keeps the side asked for, colours, row order and EXIF turn kept; a PNG shrunk by the largest whole
// factor that keeps it.
TEST(Surface, DecodesALargeJpegNoLargerThanNeeded)
{
    const Bytes jpeg = MakeJpeg(1600, 1200, RedOverBlue(1200));
    const Bytes png = MakePng(1600, 1200, RedOverBlue(1200), false);
    struct
    {
        const char* what;
        const Bytes& bytes;
        // The flag picks the side that the number applies to: false the longer one, true the
        // shorter.
        platform::DecodeNeed need;
        int width, height;
    } cases[] = {
        {"long side 400", jpeg, {400, false}, 400, 300},
        {"long side 401", jpeg, {401, false}, 600, 450},
        {"short side 400", jpeg, {400, true}, 600, 450},
        {"more than stored", jpeg, {2000, false}, 1600, 1200},
        {"no need given", jpeg, {}, 1600, 1200},
        {"a PNG, a quarter", png, {400, false}, 400, 300},
        {"a PNG, a third", png, {500, false}, 534, 400},
        {"a PNG, short side", png, {500, true}, 800, 600},
    };
    for (const auto& c : cases)
    {
        UI_Surface surface;
        ASSERT_TRUE(surface.Load(c.bytes.data(), c.bytes.size(), c.need)) << c.what;
        EXPECT_EQ(surface.Width(), c.width) << c.what;
        EXPECT_EQ(surface.Height(), c.height) << c.what;
        ASSERT_TRUE(surface.Convert(UI_Surface::Layout::RGBA));
        const Rgba top = PixelAt(surface, c.width / 2, 5),
                   bottom = PixelAt(surface, c.width / 2, c.height - 5);
        EXPECT_GT(top.r, 230) << c.what;
        EXPECT_GT(bottom.b, 230) << c.what;
    }
    // Stored on its side (orientation 6 turns it a quarter clockwise): the long side is still the need.
    const Bytes turned = WithExifOrientation(MakeJpeg(1600, 1200, Gradient), 6);
    UI_Surface surface;
    ASSERT_TRUE(surface.Load(turned.data(), turned.size(), {400, false}));
    // Two eighths of the stored 1600x1200 give 400x300, and the quarter turn swaps the sides.
    EXPECT_EQ(surface.Width(), 300);
    EXPECT_EQ(surface.Height(), 400);
    // Damaged data stays refused on the scaling path as well.
    const Bytes cut = Truncated(jpeg, jpeg.size() * 2 / 3);
    EXPECT_FALSE(surface.Load(cut.data(), cut.size(), {400, false}));
}

TEST(Surface, DecodesAPhotoFromADebianPackage)
{
    const char* path = "/usr/share/doc/libsndfile1-dev/markdown/libsndfile.jpg";
    std::ifstream file(path, std::ios::binary);
    // The picture comes from an optional system package, so its absence skips the test instead of
    // failing it.
    if (!file)
        GTEST_SKIP() << path << " is not installed";
    Bytes bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    UI_Surface surface;
    ASSERT_TRUE(Load(surface, bytes));
    EXPECT_GT(surface.Width(), 16);
    EXPECT_GT(surface.Height(), 16);
    ASSERT_TRUE(surface.Convert(UI_Surface::Layout::RGB));
    EXPECT_NE(surface.Pixels(), nullptr);
}
} // namespace
