// Finding the slide show's pictures by listing the archive's Pictures folder: the numbers the show
// would open, JPEG before PNG, indices below the count only, in order, whatever the count asked for.
#include "show/PictureList.h"
#include "support/TestArchive.h"

#include <gtest/gtest.h>

namespace
{
TEST(PictureList, NamesHaveAtLeastThreeDigits)
{
    // Zeros pad short numbers to three digits, and longer numbers are not cut: 11 gives 011, while
    // 1234 stays whole.
    EXPECT_EQ(PictureName(0), "Pictures\\000.jpg");
    EXPECT_EQ(PictureName(11), "Pictures\\011.jpg");
    EXPECT_EQ(PictureName(100), "Pictures\\100.jpg");
    EXPECT_EQ(PictureName(1234), "Pictures\\1234.jpg");
}

TEST(PictureList, TakesTheNumberedFilesBelowTheCountInOrder)
{
    support::TestArchive archive;
    // Several entries must be passed over: 0004 has a zero too many, 5 has too few digits, 006 has
    // another type, and 007.jpg is a folder.
    for (const char* file : {"Pictures/000.jpg", "Pictures/001.png", "Pictures/001.jpg", "Pictures/003.PNG",
                             "Pictures/010.jpg", "Pictures/0004.jpg", "Pictures/5.jpg", "Pictures/006.gif",
                             "Pictures/notes.txt", "Pictures/1000.jpg", "Pictures/007.jpg/inside.jpg"})
        archive.Write(file, {1, 2, 3});
    // A count of zero or below gives an empty list. The huge count is practical only because the
    // work depends on the files present, not on the count.
    struct Case
    {
        int count;
        std::vector<std::string> names;
    } cases[] = {
        {0, {}},
        {-3, {}},
        {2, {"Pictures\\000.jpg", "Pictures\\001.jpg"}},
        {11, {"Pictures\\000.jpg", "Pictures\\001.jpg", "Pictures\\003.PNG", "Pictures\\010.jpg"}},
        {2000000000,
         {"Pictures\\000.jpg", "Pictures\\001.jpg", "Pictures\\003.PNG", "Pictures\\010.jpg",
          "Pictures\\1000.jpg"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ListPictureNames(c.count), c.names) << "count " << c.count;
    const std::vector<ListedPicture> listed = ListPictures(11);
    ASSERT_EQ(listed.size(), 4u);
    // The index is the number in the file name, not the place in the list, so gaps remain visible.
    EXPECT_EQ(listed[2].index, 3);
    EXPECT_EQ(listed[3].index, 10);
}

TEST(PictureList, NoPicturesFolderGivesNoPictures)
{
    support::TestArchive archive;
    // The archive has a numbered picture, but in another folder, so it must not be found.
    archive.Write("Textures/000.jpg", {1});
    EXPECT_TRUE(ListPictures(12).empty());
}
} // namespace
