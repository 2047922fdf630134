// How a stream's channels become the mixer's two: the standard stereo downmix of ITU-R BS.775, with
// the fronts as they are, the centre and the surrounds at -3 dB on their sides and the LFE dropped.
// A mono stream plays on both sides at its own level. The channels are named by the bits of the WAVE
// channel mask, in the order of its bits, as the file's decoder maps them.
#pragma once
#include <cstdint>
#include <vector>

namespace platform
{
// 2 x channels coefficients, left row first; a mask of 0 (or one that names fewer channels than
// there are) is taken as the usual layout for that many channels.
std::vector<double> StereoDownmix(uint64_t channelMask, int channels);
} // namespace platform
