/*
 * Checks that the sort orders pairs by their 32-bit key and leaves equal keys in input order. Each
 * pair points at its own element of a records array, so the pointer tells where the pair started.
 * The full sort is held against a handwritten order and against std::stable_sort, a single pass
 * against the order of one byte.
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
    for (size_t i = 0; i < keys.size(); ++i)
        first[i] = {keys[i], &records[i]};
    RadixSort(uint32_t(keys.size()), first.data(), second.data());

    std::vector<size_t> order;
    // The distance from the array's start is the pair's input index: the two 0x100 keys must come
    // out as 3, then 6.
    for (const GL3D_SORTPAIR& pair : first)
        order.push_back(size_t(pair.record - records.data()));
    EXPECT_EQ(order, (std::vector<size_t>{8, 1, 3, 6, 2, 0, 4, 7, 5}));
    EXPECT_TRUE(std::is_sorted(first.begin(), first.end(), [](auto& a, auto& b) { return a.key < b.key; }));
}

// Few pairs are sorted by insertion, many by the passes: both give the stable order of the keys.
TEST(RadixSort, EveryCountGivesTheStableOrder)
{
    for (const uint32_t count : {0u, 1u, 2u, 31u, 32u, 33u, 200u, 5000u})
    {
        std::vector<GL3D_SORTRECORD> records(count);
        std::vector<GL3D_SORTPAIR> first(count), second(count);
        uint32_t state = 12345u + count;
        for (uint32_t i = 0; i < count; ++i)
        {
            // The product wraps at 32 bits; its top four bits pick one of 16 keys, from 0 to
            // 0x0F2D4B69, with no carry between bytes.
            state = state * 1664525u + 1013904223u;
            // Few distinct keys, spread over all four bytes, so that equal keys are common.
            first[i] = {(state >> 28) * 0x01030507u, &records[i]};
        }
        // Copied before the sort, which leaves its result in first.
        std::vector<GL3D_SORTPAIR> expected = first;
        std::stable_sort(expected.begin(), expected.end(), [](auto& a, auto& b) { return a.key < b.key; });
        RadixSort(count, first.data(), second.data());
        for (uint32_t i = 0; i < count; ++i)
        {
            ASSERT_EQ(first[i].key, expected[i].key) << count << " pairs, at " << i;
            // Equal keys pass the check above in either order; only the record shows a swap
            // between them.
            ASSERT_EQ(first[i].record, expected[i].record) << count << " pairs, at " << i;
        }
    }
}

TEST(RadixSort, OnePassSortsByItsByteOnly)
{
    GL3D_SORTRECORD records[3];
    const GL3D_SORTPAIR source[3] = {{0x0201u, &records[0]}, {0x0102u, &records[1]}, {0x0301u, &records[2]}};
    GL3D_SORTPAIR destination[3];
    // The shift of 8 selects the second-lowest byte: 2, 1, 3 gives records 1, 0, 2.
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
