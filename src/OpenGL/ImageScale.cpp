#include "OpenGL/ImageScale.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <exception>
#include <new>
#include <thread>

namespace
{
constexpr uint64_t kTexelsPerThread = uint64_t(1) << 18;
constexpr unsigned kMaxThreads = 4;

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

// The same byte without a division, in float. The product by the reciprocal carries three roundings of
// 2^-24 each, so up to 65536 it lies within 3 x 2^-8 of GLU's quotient, and both have the same high byte
// unless the product lies within 1/32 of a multiple of 256 (or above 65536): then near is set and the
// caller divides as GLU does.
inline uint8_t QuicklyNarrowed(float total, float reciprocal, int& near)
{
    constexpr float kMargin = 1.0f / 32;
    float value = (total + 0.5f) * reciprocal;
    int high = int(value * (1.0f / 256));
    float rest = value - float(high * 256);
    near |= (rest < kMargin) | (rest > 256 - kMargin) | (value > 65536.0f);
    return uint8_t(high);
}

// The loops over whole rows run in blocks of a fixed length, which the compiler turns into vector code;
// each lane is one texel's component, so no sum changes its order.
constexpr size_t kBlock = 8;

void AddAll(const uint8_t* __restrict line, float weight, float* __restrict totals, size_t count)
{
    size_t x = 0;
    for (; x + kBlock <= count; x += kBlock)
        for (size_t lane = 0; lane < kBlock; ++lane)
            totals[x + lane] += Widened(line[x + lane]) * weight;
    for (; x < count; ++x)
        totals[x] += Widened(line[x]) * weight;
}

void NarrowAll(const float* __restrict totals, float area, uint8_t* __restrict out, size_t count)
{
    float reciprocal = 1.0f / area;
    size_t x = 0;
    for (; x + kBlock <= count; x += kBlock)
    {
        int near = 0;
        for (size_t lane = 0; lane < kBlock; ++lane)
            out[x + lane] = QuicklyNarrowed(totals[x + lane], reciprocal, near);
        if (near)
            for (size_t lane = 0; lane < kBlock; ++lane)
                out[x + lane] = Narrowed(totals[x + lane], area);
    }
    for (; x < count; ++x)
        out[x] = Narrowed(totals[x], area);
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

// One destination row's sums of GLU's order, built up one source row at a time: for each texel the
// source rows come one after the other and, within each, its source columns.
template <int C> class RowSums
{
public:
    explicit RowSums(const Box& box)
        : m_box(box), m_totals(box.targetRowBytes), m_areas(box.columns.first.size() - 1)
    {
    }

    void Clear()
    {
        std::fill(m_totals.begin(), m_totals.end(), 0.0f);
        std::fill(m_areas.begin(), m_areas.end(), 0.0f);
    }

    void Add(const Tap& row)
    {
        const uint8_t* line = m_box.source.texels + size_t(row.index) * m_box.source.rowBytes;
        if (m_box.wholeColumns)
            AddWholeColumns(line, row.weight);
        else
            AddColumns(line, row.weight);
    }

    void Narrow(uint8_t* out) const
    {
        if (m_box.wholeColumns)
            NarrowAll(m_totals.data(), m_areas.front(), out, m_totals.size());
        else
        {
            const float* totals = m_totals.data();
            for (float area : m_areas)
            {
                int near = 0;
                float reciprocal = 1.0f / area;
                for (int k = 0; k < C; ++k)
                    out[k] = QuicklyNarrowed(totals[k], reciprocal, near);
                for (int k = 0; near && k < C; ++k)
                    out[k] = Narrowed(totals[k], area);
                totals += C;
                out += C;
            }
        }
    }

private:
    // Every share is 1 x the row's weight, the very same float, and every texel covers the same area: the
    // first texel's stands for all.
    void AddWholeColumns(const uint8_t* line, float weight)
    {
        AddAll(line, weight, m_totals.data(), m_totals.size());
        m_areas.front() += weight;
    }

    void AddColumns(const uint8_t* line, float weight)
    {
        const Tap* taps = m_box.columns.taps.data();
        const uint32_t* first = m_box.columns.first.data();
        float* totals = m_totals.data();
        for (size_t j = 0; j < m_areas.size(); ++j, totals += C)
            for (const Tap* column = taps + first[j]; column != taps + first[j + 1]; ++column)
            {
                float share = column->weight * weight;
                m_areas[j] += share;
                const uint8_t* texel = line + size_t(column->index) * C;
                for (int k = 0; k < C; ++k)
                    totals[k] += Widened(texel[k]) * share;
            }
    }

    const Box& m_box;
    std::vector<float> m_totals, m_areas;
};

template <int C> void ScaleBoxRows(const Box& box, uint32_t firstRow, uint32_t endRow)
{
    RowSums<C> sums(box);
    const Tap* rowTaps = box.rows.taps.data();
    for (uint32_t i = firstRow; i < endRow; ++i)
    {
        sums.Clear();
        for (const Tap* row = rowTaps + box.rows.first[i]; row != rowTaps + box.rows.first[i + 1]; ++row)
            sums.Add(*row);
        sums.Narrow(box.target + size_t(i) * box.targetRowBytes);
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
        {texels / kTexelsPerThread, kMaxThreads, rows, std::max(std::thread::hardware_concurrency(), 1u)});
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
