/*
 * Checks the process-wide registry of effect prototypes: CreateEffect looks a name up and returns
 * a clone, which the caller must delete, while DestroyEffects deletes the prototypes themselves.
 * The registry and the journal of TestEffect outlive a single test, so the fixture empties both.
 */
#include "TestEffect.h"

#include "platform/clock/Clock.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
class EffectRegistryTest : public testing::Test
{
protected:
    void SetUp() override { TestEffect::s_journal.clear(); }
    void TearDown() override
    {
        // Deleting prototypes writes to the journal, so the journal is cleared afterwards.
        DestroyEffects();
        TestEffect::s_journal.clear();
    }
};

int CountCalls(const char* what, const char* effect)
{
    int n = 0;
    // Each matching call adds 1, since the condition converts to 0 or 1.
    for (const EffectCall& call : TestEffect::s_journal)
        n += call.what == what && call.effect == effect;
    return n;
}
} // namespace

TEST_F(EffectRegistryTest, EmptyRegistryCreatesNothing)
{
    EXPECT_EQ(CreateEffect("sparks"), nullptr);
    EXPECT_EQ(CreateEffect(nullptr), nullptr);
}

TEST_F(EffectRegistryTest, CreateClonesTheFirstPrototypeOfExactlyThatName)
{
    RegisterEffect(new TestEffect("sparks", 2));
    RegisterEffect(new TestEffect("sparks", 3));
    RegisterEffect(new TestEffect("smoke", 1));

    GL3D_EFFECT* sparks = CreateEffect("sparks");
    ASSERT_NE(sparks, nullptr);
    EXPECT_EQ(sparks->attachPointCount, 2u);
    EXPECT_EQ(sparks->attachPoints.size(), 2u);
    EXPECT_EQ(sparks->attachPositions.size(), 2u);
    EXPECT_EQ(sparks->enabled, 1u);

    GL3D_EFFECT* smoke = CreateEffect("smoke");
    ASSERT_NE(smoke, nullptr);
    EXPECT_EQ(smoke->attachPointCount, 1u);
    // Neither a different case nor a mere prefix finds "sparks".
    EXPECT_EQ(CreateEffect("Sparks"), nullptr);
    EXPECT_EQ(CreateEffect("spark"), nullptr);
    delete sparks;
    delete smoke;
}

TEST_F(EffectRegistryTest, DestroyDeletesEveryPrototypeAndEmptiesTheRegistry)
{
    RegisterEffect(new TestEffect("a", 1));
    RegisterEffect(new TestEffect("b", 1));
    DestroyEffects();
    EXPECT_EQ(CountCalls("destroy", "a"), 1);
    EXPECT_EQ(CountCalls("destroy", "b"), 1);
    EXPECT_EQ(CreateEffect("a"), nullptr);
}

// Seeding happens once per process: the first call uses the millisecond clock, later ones leave
// the generator alone. This is the only test in this program that calls InitEffects.
TEST(EffectSeedTest, InitEffectsSeedsTheGeneratorOnceFromTheMillisecondClock)
{
    platform::ManualClock clock;
    clock.AdvanceSeconds(12.345);
    platform::SetClock(&clock);

    InitEffects();
    const int first = rand();
    // The manual clock has not moved since InitEffects, so this repeats its seed and must repeat
    // its first number.
    srand(clock.Milliseconds());
    EXPECT_EQ(rand(), first);

    srand(777);
    const int expected = rand();
    srand(777);
    // Moving the clock makes a second seeding use another value than the first.
    clock.AdvanceSeconds(1.0);
    InitEffects();
    EXPECT_EQ(rand(), expected);
    // The clock is a local object, so it is detached before it goes out of scope.
    platform::SetClock(nullptr);
}
