/*
 * Works out how much of each source channel goes to the left and to the right output.
 * StereoDownmix takes the given channel mask, or UsualMask's layout when the mask names too few
 * channels, walks its bits from the lowest up and asks GainsOf for the pair of gains of each.
 */
#include "platform/audio/Downmix.h"

#include <bit>
#include <cmath>

namespace platform
{
namespace
{
// The WAVE channel mask's bits (the same in FFmpeg's native order).
enum : uint64_t
{
    FRONT_LEFT = 0x1,
    FRONT_RIGHT = 0x2,
    FRONT_CENTRE = 0x4,
    LFE = 0x8,
    BACK_LEFT = 0x10,
    BACK_RIGHT = 0x20,
    FRONT_LEFT_OF_CENTRE = 0x40,
    FRONT_RIGHT_OF_CENTRE = 0x80,
    BACK_CENTRE = 0x100,
    SIDE_LEFT = 0x200,
    SIDE_RIGHT = 0x400,
    // Bits 0x800, 0x2000 and 0x10000 have no name here, so GainsOf gives them its default, 0.5 on
    // each side.
    TOP_FRONT_LEFT = 0x1000,
    TOP_FRONT_RIGHT = 0x4000,
    TOP_BACK_LEFT = 0x8000,
    TOP_BACK_RIGHT = 0x20000,
    LOW_FREQUENCY_2 = 0x800000000ull,
};

constexpr double MINUS_3_DB = M_SQRT1_2;

// The usual layouts by channel count (as WAVE, FLAC, Vorbis and FFmpeg assume them).
uint64_t UsualMask(int channels)
{
    switch (channels)
    {
    case 1:
        return FRONT_CENTRE;
    case 2:
        return FRONT_LEFT | FRONT_RIGHT;
    case 3:
        return FRONT_LEFT | FRONT_RIGHT | FRONT_CENTRE;
    case 4:
        return FRONT_LEFT | FRONT_RIGHT | BACK_LEFT | BACK_RIGHT;
    case 5:
        return FRONT_LEFT | FRONT_RIGHT | FRONT_CENTRE | BACK_LEFT | BACK_RIGHT;
    case 6:
        return FRONT_LEFT | FRONT_RIGHT | FRONT_CENTRE | LFE | BACK_LEFT | BACK_RIGHT;
    case 7:
        // The order written here does not matter: StereoDownmix takes the bits by value, so the
        // back centre (0x100) is the fifth channel, before the sides.
        return FRONT_LEFT | FRONT_RIGHT | FRONT_CENTRE | LFE | BACK_CENTRE | SIDE_LEFT | SIDE_RIGHT;
    case 8:
        return FRONT_LEFT | FRONT_RIGHT | FRONT_CENTRE | LFE | BACK_LEFT | BACK_RIGHT | SIDE_LEFT |
               SIDE_RIGHT;
    default:
        return 0;
    }
}

struct Gains
{
    double left, right;
};

Gains GainsOf(uint64_t channel)
{
    switch (channel)
    {
    case FRONT_LEFT:
        return {1, 0};
    case FRONT_RIGHT:
        return {0, 1};
    case FRONT_CENTRE:
        return {MINUS_3_DB, MINUS_3_DB};
    case LFE:
    case LOW_FREQUENCY_2:
        return {0, 0};
    case BACK_LEFT:
    case SIDE_LEFT:
    case FRONT_LEFT_OF_CENTRE:
    case TOP_FRONT_LEFT:
    case TOP_BACK_LEFT:
        return {MINUS_3_DB, 0};
    case BACK_RIGHT:
    case SIDE_RIGHT:
    case FRONT_RIGHT_OF_CENTRE:
    case TOP_FRONT_RIGHT:
    case TOP_BACK_RIGHT:
        return {0, MINUS_3_DB};
    default:
        return {0.5, 0.5}; // a middle or unnamed channel: -3 dB, shared by both sides
    }
}
} // namespace

std::vector<double> StereoDownmix(uint64_t channelMask, int channels)
{
    std::vector<double> matrix(2 * static_cast<size_t>(channels), 0.0);
    if (channels == 1)
    {
        matrix[0] = matrix[1] = 1.0;
        return matrix;
    }
    // Bits beyond the channel count stay unused. Where there is no usual layout, as for 9 channels
    // with a mask of 0, the mask stays 0 and each channel gets GainsOf's default.
    uint64_t mask = std::popcount(channelMask) >= channels ? channelMask : UsualMask(channels);
    for (int i = 0; i < channels; ++i)
    {
        const uint64_t channel = mask & ~(mask - 1); // its lowest bit left: this channel's
        mask &= mask - 1;
        const Gains gains = GainsOf(channel);
        // For 3 channels and mask 0x7 the left row is 1, 0, 0.707 and the right row after it 0, 1,
        // 0.707.
        matrix[static_cast<size_t>(i)] = gains.left;
        matrix[static_cast<size_t>(channels + i)] = gains.right;
    }
    return matrix;
}
} // namespace platform
