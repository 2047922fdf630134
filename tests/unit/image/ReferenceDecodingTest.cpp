// The picture decoder against ImageMagick's decoding laid on black, on files of every layout the
// formats allow: the mean absolute difference of each channel stays under 8 of 255.
#include "platform/image/Flatten.h"
#include "platform/image/Picture.h"
#include "ReferenceFiles.h"

#include <gtest/gtest.h>

using namespace reference;

namespace
{
constexpr double MOST_DIFFERENCE = 8.0;

Bytes DecodedOnBlack(const Bytes& file)
{
    platform::Picture picture;
    if (!platform::DecodePicture(file.data(), file.size(), 0, picture))
        return {};
    platform::LayOnBlack(picture);
    return picture.pixels;
}

// reference: the same picture as ImageMagick is to decode it, when that is another file.
void ExpectAgreement(const std::string& name, const Bytes& file, const Bytes& reference = {})
{
    const std::filesystem::path folder =
        support::MakeScratchDir("reference-decoding", support::ScratchOwner::PROCESS);
    const std::filesystem::path path = folder / name;
    ASSERT_TRUE(WriteAll(path, reference.empty() ? file : reference));
    const Bytes magick = MagickRgbOnBlack(path);
    ASSERT_FALSE(magick.empty()) << "ImageMagick refuses " << name;
    const Bytes ours = DecodedOnBlack(file);
    ASSERT_FALSE(ours.empty()) << name << " does not decode";
    EXPECT_LT(WorstChannelDifference(ours, magick), MOST_DIFFERENCE) << name;
}

struct PngCase
{
    const char* name;
    PngLayout layout;
};

class PngAgreement : public testing::TestWithParam<PngCase>
{
};

// 35 x 19 texels: interlacing's passes end in part-filled blocks, and sub-byte rows in part-filled
// bytes.
TEST_P(PngAgreement, DecodesAsImageMagickShowsItOnBlack)
{
    const PngCase c = GetParam();
    const Bytes png = WritePng(c.layout, 35, 19);
    ASSERT_FALSE(png.empty());
    ExpectAgreement(std::string(c.name) + ".png", png);
}

constexpr int GREY = PNG_COLOR_TYPE_GRAY, RGB = PNG_COLOR_TYPE_RGB, PALETTE = PNG_COLOR_TYPE_PALETTE,
              GREY_ALPHA = PNG_COLOR_TYPE_GRAY_ALPHA, RGBA = PNG_COLOR_TYPE_RGB_ALPHA;

INSTANTIATE_TEST_SUITE_P(
    Layouts, PngAgreement,
    testing::Values(
        // every colour type and depth as stored
        PngCase{"Grey1", {GREY, 1}}, PngCase{"Grey2", {GREY, 2}}, PngCase{"Grey4", {GREY, 4}},
        PngCase{"Grey8", {GREY, 8}}, PngCase{"Grey16", {GREY, 16}}, PngCase{"Rgb8", {RGB, 8}},
        PngCase{"Rgb16", {RGB, 16}}, PngCase{"Palette1", {PALETTE, 1}}, PngCase{"Palette2", {PALETTE, 2}},
        PngCase{"Palette4", {PALETTE, 4}}, PngCase{"Palette8", {PALETTE, 8}},
        PngCase{"GreyAlpha8", {GREY_ALPHA, 8}}, PngCase{"GreyAlpha16", {GREY_ALPHA, 16}},
        PngCase{"Rgba8", {RGBA, 8}}, PngCase{"Rgba16", {RGBA, 16}},
        // tRNS in every colour type that may carry it, at every depth
        PngCase{"Grey1Trns", {GREY, 1, true}}, PngCase{"Grey2Trns", {GREY, 2, true}},
        PngCase{"Grey4Trns", {GREY, 4, true}}, PngCase{"Grey8Trns", {GREY, 8, true}},
        PngCase{"Grey16Trns", {GREY, 16, true}}, PngCase{"Rgb8Trns", {RGB, 8, true}},
        PngCase{"Rgb16Trns", {RGB, 16, true}}, PngCase{"Palette1Trns", {PALETTE, 1, true}},
        PngCase{"Palette2Trns", {PALETTE, 2, true}}, PngCase{"Palette4Trns", {PALETTE, 4, true}},
        PngCase{"Palette8Trns", {PALETTE, 8, true}},
        // one gamma rule for every colour type
        PngCase{"Grey8Gamma035", {GREY, 8, false, 0.35}}, PngCase{"Grey8Gamma100", {GREY, 8, false, 1.0}},
        PngCase{"Grey16Gamma250", {GREY, 16, false, 2.5}}, PngCase{"Rgb8Gamma100", {RGB, 8, false, 1.0}},
        PngCase{"Rgb16Gamma035", {RGB, 16, false, 0.35}},
        PngCase{"Palette8Gamma100", {PALETTE, 8, false, 1.0}},
        PngCase{"Palette4Gamma250", {PALETTE, 4, false, 2.5}},
        PngCase{"Rgba8Gamma100", {RGBA, 8, false, 1.0}},
        PngCase{"GreyAlpha8Gamma070", {GREY_ALPHA, 8, false, 0.7}},
        PngCase{"Palette8TrnsGamma100", {PALETTE, 8, true, 1.0}},
        // interlaced, in the layouts above
        PngCase{"Grey1Interlaced", {GREY, 1, false, 0, true}},
        PngCase{"Grey16TrnsInterlaced", {GREY, 16, true, 0, true}},
        PngCase{"Rgb8Interlaced", {RGB, 8, false, 0, true}},
        PngCase{"Palette2TrnsInterlaced", {PALETTE, 2, true, 0, true}},
        PngCase{"Rgba16Interlaced", {RGBA, 16, false, 0, true}},
        PngCase{"GreyAlpha8GammaInterlaced", {GREY_ALPHA, 8, false, 1.0, true}}),
    [](const testing::TestParamInfo<PngCase>& info) { return std::string(info.param.name); });

struct TgaCase
{
    const char* name;
    TgaLayout layout;
};

class TgaAgreement : public testing::TestWithParam<TgaCase>
{
};

// ImageMagick reads the rows of a file flagged bottom-left top first, against the format (and writes
// its own so), and takes 16-bit grey texels with alpha for 15-bit colour: the reference is the same
// picture stored top first, left to right, without runs, and grey with alpha as 32-bit colour.
TEST_P(TgaAgreement, DecodesAsImageMagickShowsItOnBlack)
{
    const TgaCase c = GetParam();
    const bool greyAlpha = c.layout.type == 3 && c.layout.bits == 16;
    TgaLayout plain = greyAlpha ? TgaLayout{2, 32, 8} : c.layout;
    plain.rle = plain.rightToLeft = false;
    plain.topFirst = true;
    ExpectAgreement(std::string(c.name) + ".tga", WriteTga(c.layout, 23, 9),
                    WriteTga(plain, 23, 9, greyAlpha));
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, TgaAgreement,
    testing::Values(TgaCase{"GreyAlpha16", {3, 16, 8}},
                    TgaCase{"GreyAlpha16RleTopFirst", {3, 16, 8, true, true}},
                    TgaCase{"Grey8RightToLeft", {3, 8, 0, false, false, true}}, TgaCase{"Colour15", {2, 15}},
                    TgaCase{"Colour16AlphaBit", {2, 16, 1}}, TgaCase{"Colour16AlphaBitRle", {2, 16, 1, true}},
                    TgaCase{"Colour24Rle", {2, 24, 0, true}}, TgaCase{"Colour32", {2, 32, 8}},
                    TgaCase{"Colour32RleTopFirstRightToLeft", {2, 32, 8, true, true, true}},
                    TgaCase{"Mapped8", {1, 8}}, TgaCase{"Mapped8Rle", {1, 8, 0, true, true}}),
    [](const testing::TestParamInfo<TgaCase>& info) { return std::string(info.param.name); });
} // namespace
