// The syncs of a channel: found by handle once removed ones are gone, and matched to a module's order
// and row with either half "any", in the order they were set, across the rebuilds that removals cause.
#include "sound/SyncList.h"
#include "sound/Mixer.h"

#include <gtest/gtest.h>

namespace
{
using sound::MakePosition;
using sound::POSITION_ANY;

void Fired(const sound::SyncEvent&, void*) {}

std::vector<uint32_t> Handles(const std::vector<const sound::Sync*>& syncs)
{
    std::vector<uint32_t> handles;
    for (const sound::Sync* sync : syncs)
        handles.push_back(sync->handle);
    return handles;
}

TEST(SyncList, MatchesOrderAndRowWithWildcardsInTheOrderSetAndForgetsRemovedOnes)
{
    sound::SyncList list;
    const uint32_t positions[] = {MakePosition(2, 5),
                                  MakePosition(POSITION_ANY, 5),
                                  MakePosition(2, POSITION_ANY),
                                  MakePosition(POSITION_ANY, POSITION_ANY),
                                  MakePosition(3, 5),
                                  MakePosition(2, 5)};
    uint32_t handle = 1;
    for (const uint32_t position : positions)
        list.Add({handle++, sound::SyncKind::Position, position, Fired, nullptr});
    list.Add({handle++, sound::SyncKind::End, 0, Fired, nullptr});
    EXPECT_EQ(Handles(list.PositionSyncs(2, 5)), (std::vector<uint32_t>{1, 2, 3, 4, 6}));
    EXPECT_EQ(Handles(list.PositionSyncs(3, 5)), (std::vector<uint32_t>{2, 4, 5}));
    EXPECT_EQ(Handles(list.PositionSyncs(2, 0)), (std::vector<uint32_t>{3, 4}));
    EXPECT_EQ(Handles(list.EndSyncs()), (std::vector<uint32_t>{7}));

    list.Remove(4);
    list.Remove(1);
    EXPECT_EQ(list.Find(4), nullptr);
    EXPECT_EQ(Handles(list.PositionSyncs(2, 5)), (std::vector<uint32_t>{2, 3, 6}));
    list.Remove(2);
    list.Remove(2); // twice: no effect, and no rebuild counted for it
    list.Remove(7); // past half removed: the list is rebuilt
    ASSERT_NE(list.Find(3), nullptr);
    EXPECT_EQ(list.Find(3)->parameter, MakePosition(2, POSITION_ANY));
    EXPECT_EQ(Handles(list.PositionSyncs(2, 5)), (std::vector<uint32_t>{3, 6}));
    EXPECT_TRUE(list.EndSyncs().empty());
    list.Add({handle++, sound::SyncKind::Position, MakePosition(2, 5), Fired, nullptr});
    EXPECT_EQ(Handles(list.PositionSyncs(2, 5)), (std::vector<uint32_t>{3, 6, 8}));
}
} // namespace
