#include "core/NaturalOrder.h"

#include <gtest/gtest.h>

namespace
{
struct Case
{
    const char* before;
    const char* after;
};

// Each pair in the order a file manager lists it; the test checks both directions.
constexpr Case ORDERED[] = {
    {"Track 2.ogg", "Track 10.ogg"}, // numbers by value
    {"track 9", "Track 10"},         // case does not count
    {"Ärta", "zebra"},               // an accent does not count
    {"Ärta", "Ärtb"},                //
    {"éclair", "fig"},               //
    {"Dvořák 1", "Dvorak 2"},        // Latin Extended-A folds too
    {"Straße", "Strasse2"},          // ß as "ss"
    {"Ωmega", "ωmegb"},              // Greek case
    {"Яблоко", "яблоко 2"}, // Cyrillic case
    {"01 intro", "2 intro"},         // leading zeros do not count ...
    {"2 intro", "02 intro"},         // ... except to tell the same number apart
    {"a", "a1"},                     // a prefix first
    {"x99", "x100"},                 //
    {"x18446744073709551616", "x18446744073709551617"}, // numbers longer than any integer
    {"Ab", "ab"},   // the same when folded: by their bytes, so the order is total
    {"a\xff", "b"}, // a stray byte does not stop the comparison
};

TEST(NaturalOrder, ListsNamesAsAFileManagerDoes)
{
    for (const Case& c : ORDERED)
    {
        EXPECT_TRUE(NaturalLess(c.before, c.after)) << c.before << " before " << c.after;
        EXPECT_FALSE(NaturalLess(c.after, c.before)) << c.after << " after " << c.before;
    }
    EXPECT_FALSE(NaturalLess("same", "same"));
}

TEST(NaturalOrder, SortGivesTheSameOrderFromAnyStart)
{
    const std::vector<std::string> expected = {"cover.jpg",     "Track 1.flac",   "track 2.flac",
                                               "Track 10.flac", "Track 10b.flac", "Über.flac",
                                               "zebra.flac"};
    std::vector<std::string> names = {"zebra.flac",    "Track 10b.flac", "Über.flac",   "track 2.flac",
                                      "Track 10.flac", "cover.jpg",      "Track 1.flac"};
    SortNatural(names);
    EXPECT_EQ(names, expected);
    std::reverse(names.begin(), names.end());
    SortNatural(names);
    EXPECT_EQ(names, expected);
}
} // namespace
