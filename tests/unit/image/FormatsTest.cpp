// The kinds of picture phones and the web give (HEIC, WebP, AVIF), made at test time by ImageMagick
// and libheif's encoder, and PNG panoramas larger than a decoded picture may be: each decoded in its
// colours, straight to the size it is needed at.
#include "platform/image/Flatten.h"
#include "platform/image/Picture.h"
#include "ReferenceFiles.h"

#include <gtest/gtest.h>

using namespace reference;

namespace
{
namespace fs = std::filesystem;
using Colour = std::array<uint8_t, 3>;

Colour At(const platform::Picture& picture, int x, int y)
{
    const uint8_t* p = picture.pixels.data() + (size_t(y) * picture.width + x) * picture.components;
    return {p[0], p[1], p[2]};
}

::testing::AssertionResult Near(Colour got, Colour want, int within = 24)
{
    for (size_t c = 0; c < 3; ++c)
        if (std::abs(got[c] - want[c]) > within)
            return ::testing::AssertionFailure()
                   << "got " << int(got[0]) << "," << int(got[1]) << "," << int(got[2]) << " for "
                   << int(want[0]) << "," << int(want[1]) << "," << int(want[2]);
    return ::testing::AssertionSuccess();
}

constexpr Colour RED{255, 0, 0}, GREEN{0, 255, 0}, BLUE{0, 0, 255}, WHITE{255, 255, 255}, ORANGE{255, 160, 0};

struct FormatCase
{
    const char* name;
    const char* file;
    const char* make; // the command that makes it from quadrants.png, in the scratch folder
};

class PhoneAndWebFormats : public testing::TestWithParam<FormatCase>
{
};

// Quadrants red, green / blue, white (64 x 48), with a translucent orange band over the bottom rows
// where the format keeps alpha: the colours come out where they were, as ImageMagick shows them.
TEST_P(PhoneAndWebFormats, DecodeInTheirColours)
{
    const FormatCase c = GetParam();
    const fs::path folder =
        support::MakeScratchDir(std::string("formats-") + c.name, support::ScratchOwner::PROCESS);
    const std::string quadrants = "convert -size 32x24 xc:red xc:lime +append \\( -size 32x24 xc:blue "
                                  "xc:white +append \\) -append +repage PNG24:";
    ASSERT_TRUE(RunTool("cd '" + folder.string() + "' && " + quadrants + "quadrants.png && " + c.make));
    const Bytes bytes = ReadAll(folder / c.file);
    platform::Picture picture;
    ASSERT_TRUE(platform::DecodePicture(bytes.data(), bytes.size(), 0, picture)) << c.file;
    ASSERT_EQ(picture.width, 64);
    ASSERT_EQ(picture.height, 48);
    platform::LayOnBlack(picture);
    EXPECT_TRUE(Near(At(picture, 8, 8), RED));
    EXPECT_TRUE(Near(At(picture, 56, 8), GREEN));
    EXPECT_TRUE(Near(At(picture, 8, 40), BLUE));
    EXPECT_TRUE(Near(At(picture, 56, 40), WHITE));
    const Bytes magick = MagickRgbOnBlack(folder / c.file);
    EXPECT_LT(WorstChannelDifference(picture.pixels, magick), 8.0);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, PhoneAndWebFormats,
    testing::Values(FormatCase{"Heic", "photo.heic", "heif-enc -q 90 quadrants.png -o photo.heic"},
                    FormatCase{"Avif", "photo.avif", "heif-enc -A -q 90 quadrants.png -o photo.avif"},
                    FormatCase{"WebpLossy", "photo.webp", "convert quadrants.png -quality 90 photo.webp"},
                    FormatCase{
                        "WebpWithAlpha", "logo.webp",
                        "convert quadrants.png \\( -size 64x48 xc:none -fill 'rgba(255,160,0,0.5)' -draw "
                        "'rectangle 0,44 63,47' \\) -composite -define webp:lossless=true logo.webp"}),
    [](const testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.name); });

// A phone's panorama, 20000 x 1000, thirds of red, green and blue, comes out at the slide's size in its
// colours; one of 20000 x 4000 (80 million texels, more than a decoded picture may hold) is decoded a
// band of rows at a time straight to that size, and refused only at full size.
TEST(Panorama, DecodesStraightToTheSizeItIsShownAt)
{
    auto thirds = [](int x, int) { return x < 6667 ? RED : x < 13334 ? GREEN : BLUE; };
    const Bytes wide = WriteLargePng(20000, 1000, false, thirds);
    platform::Picture picture;
    ASSERT_TRUE(platform::DecodePicture(wide.data(), wide.size(), 2048, picture));
    EXPECT_EQ(picture.width, 2048);
    EXPECT_NEAR(picture.height, 102, 1); // the shrink by a whole factor first rounds the short side
    EXPECT_TRUE(Near(At(picture, 300, 50), RED, 2));
    EXPECT_TRUE(Near(At(picture, 1024, 50), GREEN, 2));
    EXPECT_TRUE(Near(At(picture, 1800, 50), BLUE, 2));

    auto stripes = [](int x, int) { return x / 1000 % 2 ? WHITE : Colour{0, 0, 0}; };
    const Bytes huge = WriteLargePng(20000, 4000, true, stripes);
    ASSERT_TRUE(platform::DecodePicture(huge.data(), huge.size(), 2048, picture));
    EXPECT_EQ(picture.width, 2048);
    EXPECT_NEAR(picture.height, 410, 1);
    EXPECT_TRUE(Near(At(picture, 50, 200), {0, 0, 0}, 2));
    EXPECT_TRUE(Near(At(picture, 150, 200), WHITE, 2));
    EXPECT_FALSE(platform::DecodePicture(huge.data(), huge.size(), 0, picture));
}
} // namespace
