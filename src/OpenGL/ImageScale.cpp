#include "OpenGL/ImageScale.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <exception>
#include <new>
#include <thread>
#include <utility>

namespace
{
constexpr uint64_t TEXELS_PER_THREAD = uint64_t(1) << 18;
constexpr unsigned MAX_THREADS = 4;

// One source texel along an axis and the share of it that a destination texel covers.
struct Tap
{
    uint32_t index;
    float weight;
};

// The taps of every destination position along one axis, in the order GLU visits them: those of
// position i are taps[first[i]] up to taps[first[i + 1]].
struct AxisTaps
{
    std::vector<uint32_t> first;
    std::vector<Tap> taps;
};

// GLU's arithmetic to the letter, as the bytes must not change: the centre worked out in double and
// kept as float, the edges in float when shrinking and in double when growing, every share in float,
// and the source index taken modulo the size (so growing wraps round at the edges, as GLU does).
AxisTaps TapsAlong(int in, int out)
{
    AxisTaps axis;
    axis.first.reserve(size_t(out) + 1);
    axis.first.push_back(0);
    float conv = float(in) / float(out);
    float halfConv = conv / 2;
    for (int i = 0; i < out; ++i)
    {
        float centre = float(conv * (i + 0.5));
        float low = in > out ? centre - halfConv : float(centre - 0.5);
        float high = in > out ? centre + halfConv : float(centre + 0.5);
        int whole = int(std::floor(double(low)));
        for (float position = low; position < high; position = float(whole))
        {
            float end = float(whole + 1);
            axis.taps.push_back({uint32_t((whole + in) % in), high < end ? high - position : end - position});
            ++whole;
        }
        axis.first.push_back(uint32_t(axis.taps.size()));
    }
    return axis;
}

struct Image
{
    const uint8_t* texels;
    size_t rowBytes;
};

inline float Widened(uint8_t value)
{
    return float(int(value) * 257);
}

// GLU's narrowing: the 16-bit value rounded in double, then its high byte.
inline uint8_t Narrowed(float total, float area)
{
    return uint8_t(uint16_t(int((double(total) + 0.5) / double(area))) >> 8);
}

// Four lanes of floats, ints and bytes, as GCC and Clang write vectors, for the rows that keep their
// width: each lane is one component of one texel.
using Floats = float __attribute__((vector_size(16)));
using Ints = int32_t __attribute__((vector_size(16)));
using Bytes = uint8_t __attribute__((vector_size(4)));
constexpr size_t LANES = 4;

// The bytes of four totals without a division, in float. The product by the reciprocal carries three
// roundings of 2^-24 each, so up to 65536 it lies within 3 x 2^-8 of GLU's quotient, and both have the
// same high byte unless the product lies within 1/32 of a multiple of 256 (or above 65536): then this
// returns false and the caller divides as GLU does.
bool QuicklyNarrowed(Floats totals, float reciprocal, uint8_t* out)
{
    constexpr float MARGIN = 1.0f / 32;
    Floats value = (totals + 0.5f) * reciprocal;
    Ints high = __builtin_convertvector(value * (1.0f / 256), Ints);
    Floats rest = value - __builtin_convertvector(high * 256, Floats);
    Ints near = (rest < MARGIN) | (rest > 256 - MARGIN) | (value > 65536.0f);
    if (near[0] | near[1] | near[2] | near[3])
        return false;
    Bytes bytes = __builtin_convertvector(high, Bytes);
    std::memcpy(out, &bytes, sizeof bytes);
    return true;
}

// True when every destination column is its own source column taken whole: the width stays.
bool TakesColumnsWhole(const AxisTaps& columns)
{
    size_t count = columns.first.size() - 1;
    if (columns.taps.size() != count)
        return false;
    for (size_t j = 0; j < count; ++j)
        if (columns.taps[j].index != j || columns.taps[j].weight != 1.0f)
            return false;
    return true;
}

struct Box
{
    Image source;
    AxisTaps columns, rows;
    bool wholeColumns;
    uint8_t* target;
    size_t targetRowBytes;
};

// Sixteen bytes widened to 16 bits, as four vectors of floats: the bytes are interleaved with zeros
// twice, which compilers turn into unpack instructions.
void WidenedSixteen(const uint8_t* bytes, Floats (&wide)[4])
{
    using Shorts = uint16_t __attribute__((vector_size(16)));
    using Sixteen = uint8_t __attribute__((vector_size(16)));
    Sixteen lanes, zeros = {};
    std::memcpy(&lanes, bytes, sizeof lanes);
    Shorts noShorts = {};
    Shorts halves[2] = {
        Shorts(__builtin_shufflevector(lanes, zeros, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23)),
        Shorts(__builtin_shufflevector(lanes, zeros, 8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29, 14, 30, 15,
                                       31))};
    for (int h = 0; h < 2; ++h)
    {
        Ints low = Ints(__builtin_shufflevector(halves[h], noShorts, 0, 8, 1, 9, 2, 10, 3, 11));
        Ints high = Ints(__builtin_shufflevector(halves[h], noShorts, 4, 12, 5, 13, 6, 14, 7, 15));
        wide[2 * h] = __builtin_convertvector(low * 257, Floats);
        wide[2 * h + 1] = __builtin_convertvector(high * 257, Floats);
    }
}

// The first source row sets the totals: 0 + x is x.
template <bool First> void AddRow(const uint8_t* line, float weight, float* totals, size_t count)
{
    size_t x = 0;
    for (; x + 16 <= count; x += 16)
    {
        Floats wide[4];
        WidenedSixteen(line + x, wide);
        for (int q = 0; q < 4; ++q)
        {
            Floats sum = {};
            if (!First)
                std::memcpy(&sum, totals + x + LANES * q, sizeof sum);
            sum += wide[q] * weight;
            std::memcpy(totals + x + LANES * q, &sum, sizeof sum);
        }
    }
    for (; x < count; ++x)
        totals[x] = (First ? 0.0f : totals[x]) + Widened(line[x]) * weight;
}

// Every share is 1 x the source row's weight, the very same float, so each texel's sum runs down the
// source rows only and every texel of the row covers the same area.
void ScaleRowOfWholeColumns(const Box& box, const Tap* rowsBegin, const Tap* rowsEnd, float* totals,
                            uint8_t* out)
{
    size_t count = box.targetRowBytes;
    float area = 0;
    for (const Tap* row = rowsBegin; row != rowsEnd; ++row)
    {
        const uint8_t* line = box.source.texels + size_t(row->index) * box.source.rowBytes;
        if (row == rowsBegin)
            AddRow<true>(line, row->weight, totals, count);
        else
            AddRow<false>(line, row->weight, totals, count);
        area += row->weight;
    }
    float reciprocal = 1.0f / area;
    size_t x = 0;
    for (; x + LANES <= count; x += LANES)
    {
        Floats lanes;
        std::memcpy(&lanes, totals + x, sizeof lanes);
        if (!QuicklyNarrowed(lanes, reciprocal, out + x))
            for (size_t lane = 0; lane < LANES; ++lane)
                out[x + lane] = Narrowed(lanes[lane], area);
    }
    for (; x < count; ++x)
        out[x] = Narrowed(totals[x], area);
}

// Spelt out for each component, so that a texel's totals stay in registers.
template <int C, class Step> void EachComponent(const Step& step)
{
    [&]<size_t... K>(std::index_sequence<K...>)
    {
        (step(K), ...);
    }
    (std::make_index_sequence<C>{});
}

// For each texel the sum runs over its source rows, then within each over its source columns, with
// the share and the covered area added up in float, as GLU does.
template <int C> void ScaleRow(const Box& box, const Tap* rowsBegin, const Tap* rowsEnd, uint8_t* out)
{
    const Tap* columnTaps = box.columns.taps.data();
    const uint32_t* first = box.columns.first.data();
    for (size_t j = 0; j + 1 < box.columns.first.size(); ++j, out += C)
    {
        float totals[C] = {};
        float area = 0;
        for (const Tap* row = rowsBegin; row != rowsEnd; ++row)
        {
            const uint8_t* line = box.source.texels + size_t(row->index) * box.source.rowBytes;
            for (const Tap* column = columnTaps + first[j]; column != columnTaps + first[j + 1]; ++column)
            {
                float share = column->weight * row->weight;
                area += share;
                const uint8_t* texel = line + size_t(column->index) * C;
                EachComponent<C>([&](size_t k) { totals[k] += Widened(texel[k]) * share; });
            }
        }
        EachComponent<C>([&](size_t k) { out[k] = Narrowed(totals[k], area); });
    }
}

template <int C> void ScaleBoxRows(const Box& box, uint32_t firstRow, uint32_t endRow)
{
    std::vector<float> totals(box.wholeColumns ? box.targetRowBytes : 0);
    const Tap* rowTaps = box.rows.taps.data();
    for (uint32_t i = firstRow; i < endRow; ++i)
    {
        const Tap* rowsBegin = rowTaps + box.rows.first[i];
        const Tap* rowsEnd = rowTaps + box.rows.first[i + 1];
        uint8_t* out = box.target + size_t(i) * box.targetRowBytes;
        if (box.wholeColumns)
            ScaleRowOfWholeColumns(box, rowsBegin, rowsEnd, totals.data(), out);
        else
            ScaleRow<C>(box, rowsBegin, rowsEnd, out);
    }
}

// Each target texel is the mean of a 2x2 block, worked out on the 16-bit values with GLU's rounding.
template <int C>
void HalveRows(Image source, uint8_t* target, size_t targetRowBytes, uint32_t firstRow, uint32_t endRow)
{
    for (uint32_t i = firstRow; i < endRow; ++i)
    {
        const uint8_t* top = source.texels + size_t(i) * 2 * source.rowBytes;
        const uint8_t* bottom = top + source.rowBytes;
        uint8_t* out = target + size_t(i) * targetRowBytes;
        for (uint8_t* end = out + targetRowBytes; out != end; top += C, bottom += C)
            for (int k = 0; k < C; ++k, ++top, ++bottom)
            {
                int sum = (top[0] + top[C] + bottom[0] + bottom[C]) * 257;
                *out++ = uint8_t(((sum + 2) / 4) >> 8);
            }
    }
}

// Runs work(firstRow, endRow) over all rows, on a few threads when there are texels enough for it;
// rows whose thread could not be started are done on the calling one.
template <class Work> void ShareRows(uint32_t rows, uint64_t texels, const Work& work)
{
    uint64_t wanted = std::min<uint64_t>(
        {texels / TEXELS_PER_THREAD, MAX_THREADS, rows, std::max(std::thread::hardware_concurrency(), 1u)});
    uint32_t threads = uint32_t(std::max<uint64_t>(wanted, 1));
    uint32_t chunk = (rows + threads - 1) / threads;
    std::vector<std::thread> helpers;
    helpers.reserve(threads - 1);
    try
    {
        for (uint32_t t = 1; t < threads; ++t)
            helpers.emplace_back(work, t * chunk, std::min(rows, (t + 1) * chunk));
    }
    catch (const std::exception&)
    {
    }
    work(0, chunk);
    work(std::min(rows, uint32_t(helpers.size() + 1) * chunk), rows);
    for (std::thread& helper : helpers)
        helper.join();
}

bool ImageBytes(uint32_t width, uint32_t height, int components, size_t& bytes)
{
    return width > 0 && height > 0 && width <= INT_MAX && height <= INT_MAX &&
           !__builtin_mul_overflow(size_t(width) * size_t(components), size_t(height), &bytes);
}
} // namespace

bool ScalePackedImage(int components, uint32_t width, uint32_t height, std::span<const uint8_t> source,
                      uint32_t newWidth, uint32_t newHeight, std::vector<uint8_t>& target)
{
    size_t sourceBytes = 0, targetBytes = 0;
    if ((components != 3 && components != 4) || !ImageBytes(width, height, components, sourceBytes) ||
        !ImageBytes(newWidth, newHeight, components, targetBytes) || source.size() != sourceBytes)
        return false;
    try
    {
        std::vector<uint8_t> scaled(targetBytes);
        Image from{source.data(), size_t(width) * size_t(components)};
        size_t rowBytes = size_t(newWidth) * size_t(components);
        uint64_t texels = uint64_t(newWidth) * newHeight;
        if (width == uint64_t(newWidth) * 2 && height == uint64_t(newHeight) * 2)
        {
            auto halveRows = components == 3 ? HalveRows<3> : HalveRows<4>;
            ShareRows(newHeight, texels,
                      [&](uint32_t first, uint32_t end)
                      { halveRows(from, scaled.data(), rowBytes, first, end); });
        }
        else
        {
            Box box{from,
                    TapsAlong(int(width), int(newWidth)),
                    TapsAlong(int(height), int(newHeight)),
                    false,
                    scaled.data(),
                    rowBytes};
            box.wholeColumns = TakesColumnsWhole(box.columns);
            auto scaleRows = components == 3 ? ScaleBoxRows<3> : ScaleBoxRows<4>;
            ShareRows(newHeight, texels, [&](uint32_t first, uint32_t end) { scaleRows(box, first, end); });
        }
        target = std::move(scaled);
        return true;
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
}
