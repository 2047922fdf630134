/*
 * Checks the byte-wise radix sort of key and record pairs, first over whole 32-bit keys and then
 * as one pass on a chosen byte. The records' contents are not looked at: their addresses tell
 * which input each sorted pair came from.
 */
#include "GL3D/SceneRender.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <vector>

namespace
{
TEST(RadixSort, OrdersByTheWholeKeyAndKeepsEqualKeysInTheirOrder)
{
    // Keys that differ in one byte each, positive floats, and two equal pairs.
    const std::vector<uint32_t> keys = {0x01000000u,
                                        0x00000002u,
                                        0x00010000u,
                                        0x00000100u,
                                        std::bit_cast<uint32_t>(10050.0f),
                                        std::bit_cast<uint32_t>(10200.0f),
                                        0x00000100u,
                                        std::bit_cast<uint32_t>(10050.0f),
                                        0u};
    std::vector<GL3D_SORTRECORD> records(keys.size());
    std::vector<GL3D_SORTPAIR> first(keys.size()), second(keys.size());
    // Each pair points at the record with its own index, so subtracting records.data() gives back
    // the input position even for equal keys.
    for (size_t i = 0; i < keys.size(); ++i)
        first[i] = {keys[i], &records[i]};
    RadixSort(uint32_t(keys.size()), first.data(), second.data());

    std::vector<size_t> order;
    for (const GL3D_SORTPAIR& pair : first)
        order.push_back(size_t(pair.record - records.data()));
    // The equal keys keep their input order, 3 before 6 (0x100) and 4 before 7 (10050.0f), which
    // is_sorted alone could not show.
    EXPECT_EQ(order, (std::vector<size_t>{8, 1, 3, 6, 2, 0, 4, 7, 5}));
    EXPECT_TRUE(std::is_sorted(first.begin(), first.end(), [](auto& a, auto& b) { return a.key < b.key; }));
}

TEST(RadixSort, OnePassSortsByItsByteOnly)
{
    GL3D_SORTRECORD records[3];
    const GL3D_SORTPAIR source[3] = {{0x0201u, &records[0]}, {0x0102u, &records[1]}, {0x0301u, &records[2]}};
    GL3D_SORTPAIR destination[3];
    // Bits 8 to 15 of the keys are 2, 1 and 3, so the records come out as 1, 0, 2.
    RadixSortPass(8, 3, source, destination);
    EXPECT_EQ(destination[0].record, &records[1]);
    EXPECT_EQ(destination[1].record, &records[0]);
    EXPECT_EQ(destination[2].record, &records[2]);
    RadixSortPass(0, 3, source, destination); // stable: 0x0201 stays before 0x0301
    EXPECT_EQ(destination[0].record, &records[0]);
    EXPECT_EQ(destination[1].record, &records[2]);
    EXPECT_EQ(destination[2].record, &records[1]);
}
} // namespace
