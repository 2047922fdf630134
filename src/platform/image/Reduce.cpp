/*
 * Works as a separable box filter: CoverageOf lists, once for each axis, which stored texels a new
 * one covers and with what weight, and ReduceToLongSide applies the two tables. Stored rows are
 * shrunk along x one at a time and summed along y, so only two rows of floats are held besides the
 * result. The caller's pixels and sizes are replaced together at the end, after the last read of
 * the old ones.
 */
#include "platform/image/Reduce.h"

#include <algorithm>
#include <cmath>

namespace platform
{
namespace
{
// For every new texel along one axis: the first stored texel it covers and the share of each one
// covered, the shares of a texel summing to 1.
struct Coverage
{
    std::vector<int> first;
    std::vector<int> count;
    std::vector<int> offset; // into weights
    std::vector<float> weights;
};

// New texel i covers the stretch from i * step to (i + 1) * step. Going from 5 to 2 the step is
// 2.5: texel 0 takes stored 0, 1 and 2 with weights 0.4, 0.4 and 0.2, and texel 1 takes 2, 3 and 4
// with 0.2, 0.4 and 0.4, so the middle one is shared.
Coverage CoverageOf(int size, int newSize)
{
    Coverage coverage;
    const double step = double(size) / newSize;
    for (int i = 0; i < newSize; ++i)
    {
        const double start = i * step, end = std::min(double(size), (i + 1) * step);
        const int first = int(start);
        const int last = std::min(size, int(std::ceil(end)));
        coverage.first.push_back(first);
        coverage.count.push_back(last - first);
        coverage.offset.push_back(int(coverage.weights.size()));
        for (int j = first; j < last; ++j)
            coverage.weights.push_back(float((std::min(end, j + 1.0) - std::max(start, double(j))) / step));
    }
    return coverage;
}

// One stored row reduced along x into floats.
void ReduceRow(const uint8_t* row, int components, const Coverage& across, float* out)
{
    const int newWidth = int(across.first.size());
    for (int x = 0; x < newWidth; ++x)
    {
        const uint8_t* texel = row + size_t(across.first[x]) * components;
        const float* weight = across.weights.data() + across.offset[x];
        float sum[4] = {0, 0, 0, 0};
        for (int k = 0; k < across.count[x]; ++k, texel += components)
            for (int c = 0; c < components; ++c)
                sum[c] += weight[k] * texel[c];
        for (int c = 0; c < components; ++c)
            out[size_t(x) * components + c] = sum[c];
    }
}
} // namespace

void ReducedSize(int width, int height, int maxSide, int& newWidth, int& newHeight)
{
    newWidth = width;
    newHeight = height;
    const int longSide = std::max(width, height);
    if (maxSide <= 0 || longSide <= maxSide)
        return;
    const double scale = double(maxSide) / longSide;
    // The long side is set outright and only the short one is rounded: 4000 x 10 with maxSide 100
    // gives 0.25 for the height, which rounds to 0 and is raised to 1.
    newWidth = width >= height ? maxSide : std::max(1, int(std::lround(width * scale)));
    newHeight = height >= width ? maxSide : std::max(1, int(std::lround(height * scale)));
}

bool ReduceToLongSide(int components, int& width, int& height, std::vector<uint8_t>& pixels, int maxSide)
{
    // The limit of four components matches the sum array in ReduceRow.
    if (components < 1 || components > 4 || width <= 0 || height <= 0 ||
        pixels.size() != size_t(width) * height * components)
        return false;
    int newWidth, newHeight;
    ReducedSize(width, height, maxSide, newWidth, newHeight);
    if (newWidth == width && newHeight == height)
        return true;
    const Coverage across = CoverageOf(width, newWidth);
    const Coverage down = CoverageOf(height, newHeight);
    const size_t rowBytes = size_t(width) * components, newRow = size_t(newWidth) * components;
    std::vector<uint8_t> reduced(newRow * newHeight);
    std::vector<float> row(newRow), sum(newRow);
    for (int y = 0; y < newHeight; ++y)
    {
        std::fill(sum.begin(), sum.end(), 0.0f);
        const float* weight = down.weights.data() + down.offset[y];
        for (int k = 0; k < down.count[y]; ++k)
        {
            ReduceRow(pixels.data() + size_t(down.first[y] + k) * rowBytes, components, across, row.data());
            for (size_t i = 0; i < newRow; ++i)
                sum[i] += weight[k] * row[i];
        }
        // Adding 0.5 before the cut to an integer rounds to the nearest value; the clamp keeps
        // float error from leaving the range of a byte.
        for (size_t i = 0; i < newRow; ++i)
            reduced[size_t(y) * newRow + i] = uint8_t(std::clamp(sum[i] + 0.5f, 0.0f, 255.0f));
    }
    pixels = std::move(reduced);
    width = newWidth;
    height = newHeight;
    return true;
}
} // namespace platform
