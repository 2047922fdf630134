// Decoding a large picture straight to a smaller size: rows are taken one at a time, as a scanline
// decoder gives them, and every block of factor x factor stored texels becomes one texel, their mean
// (the blocks at the right and bottom edges may be smaller). Only one band of sums is held, never the
// stored picture. Works on packed 8-bit components; needs nothing else.
#pragma once
#include "platform/image/Picture.h"

#include <cstdint>
#include <vector>

namespace platform
{
// The largest whole factor that keeps the measured side of a width x height picture at least
// need.side long; 1 for no need.
int ShrinkFactor(int width, int height, DecodeNeed need);

// The size a side gets at a factor.
int ShrunkSide(int side, int factor);

class RowShrinker
{
public:
    // Starts picture (components 3 or 4) at the shrunk size of width x height; false, nothing
    // allocated, when that size holds more texels than a decoded picture may.
    bool Start(int width, int height, int components, int factor, Picture& picture);
    // The next stored row, width * components bytes.
    void AddRow(const uint8_t* row);

private:
    void EmitBand();

    Picture* m_picture = nullptr;
    int m_width = 0;
    int m_height = 0;
    int m_rowsAdded = 0;
    int m_components = 0;
    int m_factor = 1;
    int m_rowsInBand = 0;
    int m_bandsDone = 0;
    std::vector<uint32_t> m_sums; // one band: shrunk width * components
};
} // namespace platform
