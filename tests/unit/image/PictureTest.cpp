#include "platform/image/Picture.h"
#include "ImageFixtures.h"
#include "platform/image/Reduce.h"

#include <gtest/gtest.h>

using platform::DecodePicture;
using platform::Picture;
using namespace fixtures;

namespace
{
Rgba At(const Picture& picture, int x, int y)
{
    const uint8_t* p = picture.pixels.data() + (size_t(y) * picture.width + x) * picture.components;
    return {p[0], p[1], p[2], picture.components == 4 ? p[3] : uint8_t(255)};
}

constexpr Rgba RED{255, 0, 0, 255}, GREEN{0, 255, 0, 255}, BLUE{0, 0, 255, 255}, WHITE{255, 255, 255, 255};

// Four quadrants of clear colours, so that a lossy picture still tells every turn and mirror apart.
Rgba Quadrants(int x, int y, int width, int height)
{
    const bool right = x >= width / 2, bottom = y >= height / 2;
    return bottom ? (right ? WHITE : BLUE) : (right ? GREEN : RED);
}

// Near enough for JPEG's losses well inside a quadrant.
bool Near(Rgba a, Rgba b)
{
    return std::abs(a.r - b.r) < 40 && std::abs(a.g - b.g) < 40 && std::abs(a.b - b.b) < 40;
}

struct OrientationCase
{
    int orientation;
    int width, height;                               // as shown
    Rgba topLeft, topRight, bottomLeft, bottomRight; // as shown
};

class ExifOrientation : public testing::TestWithParam<OrientationCase>
{
};

// The stored picture is 64x32 with red, green / blue, white quadrants; each tag value says how the
// camera was held, and the decoded picture must stand as the photographer saw it.
TEST_P(ExifOrientation, TurnsTheJpegUpright)
{
    const OrientationCase c = GetParam();
    const int w = 64, h = 32;
    Bytes jpeg = WithExifOrientation(MakeJpeg(w, h, [](int x, int y) { return Quadrants(x, y, w, h); }),
                                     c.orientation);
    Picture picture;
    ASSERT_TRUE(DecodePicture(jpeg.data(), jpeg.size(), 0, picture));
    ASSERT_EQ(picture.width, c.width);
    ASSERT_EQ(picture.height, c.height);
    const int inset = 4, r = picture.width - 1 - inset, b = picture.height - 1 - inset;
    EXPECT_TRUE(Near(At(picture, inset, inset), c.topLeft));
    EXPECT_TRUE(Near(At(picture, r, inset), c.topRight));
    EXPECT_TRUE(Near(At(picture, inset, b), c.bottomLeft));
    EXPECT_TRUE(Near(At(picture, r, b), c.bottomRight));
}

INSTANTIATE_TEST_SUITE_P(AllEight, ExifOrientation,
                         testing::Values(OrientationCase{1, 64, 32, RED, GREEN, BLUE, WHITE},
                                         OrientationCase{2, 64, 32, GREEN, RED, WHITE, BLUE},
                                         OrientationCase{3, 64, 32, WHITE, BLUE, GREEN, RED},
                                         OrientationCase{4, 64, 32, BLUE, WHITE, RED, GREEN},
                                         OrientationCase{5, 32, 64, RED, BLUE, GREEN, WHITE},
                                         OrientationCase{6, 32, 64, BLUE, RED, WHITE, GREEN},
                                         OrientationCase{7, 32, 64, WHITE, GREEN, BLUE, RED},
                                         OrientationCase{8, 32, 64, GREEN, WHITE, RED, BLUE}),
                         [](const auto& info) { return "Tag" + std::to_string(info.param.orientation); });

TEST(Picture, DamagedOrOutOfRangeOrientationLeavesThePictureAsStored)
{
    const int w = 64, h = 32;
    Bytes plain = MakeJpeg(w, h, [](int x, int y) { return Quadrants(x, y, w, h); });
    for (int tag : {0, 9, 0xffff})
    {
        Bytes tagged = WithExifOrientation(plain, tag);
        Picture picture;
        ASSERT_TRUE(DecodePicture(tagged.data(), tagged.size(), 0, picture)) << tag;
        EXPECT_EQ(picture.width, w) << tag;
        EXPECT_TRUE(Near(At(picture, 4, 4), RED)) << tag;
    }
}

TEST(Picture, PngDecodesWithOrWithoutAlpha)
{
    for (bool alpha : {false, true})
    {
        Bytes png = MakePng(9, 6, Gradient, alpha);
        Picture picture;
        ASSERT_TRUE(DecodePicture(png.data(), png.size(), 0, picture)) << alpha;
        ASSERT_EQ(picture.components, alpha ? 4 : 3);
        ASSERT_EQ(picture.width, 9);
        ASSERT_EQ(picture.height, 6);
        Rgba want = Gradient(8, 5);
        if (!alpha)
            want.a = 255;
        EXPECT_EQ(At(picture, 8, 5), want);
    }
}

// CMYK JPEGs as print and scanner software write them show in their colours, at full size and
// decoded scaled down: inverted ink under Adobe's marker (as CMYK and as YCCK), plain ink without it.
TEST(Picture, CmykJpegShowsInItsColours)
{
    const int w = 128, h = 64;
    struct Case
    {
        InkFile kind;
        const char* name;
    } cases[] = {{InkFile::AdobeCmyk, "Adobe CMYK"},
                 {InkFile::AdobeYcck, "Adobe YCCK"},
                 {InkFile::PlainCmyk, "plain CMYK"}};
    for (const Case& c : cases)
    {
        const Bytes jpeg = MakeCmykJpeg(
            w, h, [](int x, int y) { return Quadrants(x, y, w, h); }, c.kind);
        for (int maxSide : {0, 32})
        {
            Picture picture;
            ASSERT_TRUE(DecodePicture(jpeg.data(), jpeg.size(), maxSide, picture)) << c.name;
            ASSERT_EQ(picture.width, maxSide ? 32 : w) << c.name;
            ASSERT_EQ(picture.components, 3);
            const int inset = 4, r = picture.width - 1 - inset, b = picture.height - 1 - inset;
            EXPECT_TRUE(Near(At(picture, inset, inset), RED)) << c.name << " " << maxSide;
            EXPECT_TRUE(Near(At(picture, r, inset), GREEN)) << c.name << " " << maxSide;
            EXPECT_TRUE(Near(At(picture, inset, b), BLUE)) << c.name << " " << maxSide;
            EXPECT_TRUE(Near(At(picture, r, b), WHITE)) << c.name << " " << maxSide;
        }
    }
}

// A PNG that is cut short, or whose few bytes claim a picture of millions of texels, is refused before
// the decoder allocates for it.
TEST(Picture, DamagedPngIsRefused)
{
    Bytes png = MakePng(64, 64, Gradient, false);
    Bytes cut(png.begin(), png.end() - 20);
    Bytes huge = png;
    const uint8_t side[4] = {0, 0, 0x3f, 0xff}; // 16383 x 16383 texels, the same few hundred bytes
    std::copy(side, side + 4, huge.begin() + 16);
    std::copy(side, side + 4, huge.begin() + 20);
    Picture picture;
    EXPECT_FALSE(DecodePicture(cut.data(), cut.size(), 0, picture));
    EXPECT_FALSE(DecodePicture(huge.data(), huge.size(), 0, picture));
    EXPECT_TRUE(picture.pixels.empty());
}

TEST(Picture, ReducedSizeKeepsTheAspectAndBringsTheLongSideDown)
{
    struct Case
    {
        int w, h, maxSide, wantW, wantH;
    } cases[] = {
        {8000, 6000, 2048, 2048, 1536}, {1080, 1920, 1024, 576, 1024}, {2048, 10, 2048, 2048, 10},
        {5000, 1, 100, 100, 1},         {640, 480, 0, 640, 480},       {100, 100, 200, 100, 100},
    };
    for (const Case& c : cases)
    {
        int w, h;
        platform::ReducedSize(c.w, c.h, c.maxSide, w, h);
        EXPECT_EQ(w, c.wantW) << c.w << "x" << c.h;
        EXPECT_EQ(h, c.wantH) << c.w << "x" << c.h;
    }
}

// Each new texel averages the area it covers: a fine checker turns an even grey, not moire, and a
// 3:1 reduction keeps an edge on a texel boundary sharp.
TEST(Picture, ReductionAveragesTheCoveredArea)
{
    Bytes checker = MakePng(
        400, 120,
        [](int x, int y) {
            return (x + y) % 2 ? WHITE : Rgba{0, 0, 0, 255};
        },
        false);
    Picture picture;
    ASSERT_TRUE(DecodePicture(checker.data(), checker.size(), 100, picture));
    ASSERT_EQ(picture.width, 100);
    ASSERT_EQ(picture.height, 30);
    for (int x : {0, 50, 99})
        EXPECT_NEAR(At(picture, x, 15).r, 127.5, 1.0);

    Bytes halves = MakePng(
        300, 30, [](int x, int) { return x < 150 ? RED : BLUE; }, false);
    ASSERT_TRUE(DecodePicture(halves.data(), halves.size(), 100, picture));
    EXPECT_EQ(At(picture, 49, 5), RED);
    EXPECT_EQ(At(picture, 50, 5), BLUE);
}
} // namespace
