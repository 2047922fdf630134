// The pictures showtool new takes from what it is given: folders walked into their sub-folders in the
// order a file manager shows them, only pictures counted, and by date the order the photos were taken.
#include "show_maker/ShowPictures.h"
#include "support/ScratchDir.h"
#include "unit/image/ImageFixtures.h"

#include <chrono>
#include <fstream>
#include <gtest/gtest.h>

using showmaker::PictureOrder;
using showmaker::PictureSources;

namespace
{
namespace fs = std::filesystem;

void Write(const fs::path& path, const fixtures::Bytes& bytes = {'x'})
{
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::vector<std::string> Relative(const std::vector<std::string>& files, const fs::path& root)
{
    std::vector<std::string> names;
    for (const std::string& file : files)
        names.push_back(fs::path(file).lexically_relative(root).string());
    return names;
}

TEST(PictureSources, WalksSubfoldersInNaturalOrderAndCountsOnlyPictures)
{
    const fs::path root = support::MakeScratchDir("picture-sources-walk", support::ScratchOwner::PROCESS);
    for (const char* name :
         {"holiday/zebra.png", "holiday/Ärta.JPG", "holiday/notes.txt", "holiday/day2/b.heic",
          "holiday/day1/Strand 10.jpg", "holiday/day1/Strand 2.jpg", "holiday/day1/Thumbs.db", "cover.webp"})
        Write(root / name);
    fs::create_symlink(root / "gone.jpg", root / "holiday" / "day1" / "lost.jpg");
    const showmaker::PictureSourceList list =
        PictureSources({(root / "cover.webp").string(), (root / "holiday").string()}, PictureOrder::Name);
    EXPECT_EQ(Relative(list.files, root),
              (std::vector<std::string>{"cover.webp", "holiday/Ärta.JPG", "holiday/zebra.png",
                                        "holiday/day1/Strand 2.jpg", "holiday/day1/Strand 10.jpg",
                                        "holiday/day2/b.heic"}));
    ASSERT_EQ(list.skipped.size(), 1u);
    EXPECT_NE(list.skipped[0].find("lost.jpg: "), std::string::npos) << list.skipped[0];
    EXPECT_TRUE(list.missing.empty());
    EXPECT_EQ(PictureSources({(root / "nowhere").string()}, PictureOrder::Name).missing.size(), 1u);
}

// Two cameras' photos in one folder, named apart from when they were taken; one photo without EXIF
// falls in by its file's time.
TEST(PictureSources, ByDateFollowsTheTimeEachPhotoWasTaken)
{
    const fs::path root = support::MakeScratchDir("picture-sources-date", support::ScratchOwner::PROCESS);
    const fixtures::Bytes jpeg = fixtures::MakeJpeg(8, 8, fixtures::Gradient);
    Write(root / "IMG_0001.jpg", fixtures::WithExifDate(jpeg, "2026:07:14 18:30:00"));
    Write(root / "IMG_0002.jpg", fixtures::WithExifDate(jpeg, "2026:07:12 09:05:00"));
    Write(root / "DSC_9000.jpg", fixtures::WithExifDate(jpeg, "2026:07:13 12:00:00"));
    Write(root / "scan.jpg", jpeg);
    fs::last_write_time(root / "scan.jpg",
                        fs::file_time_type::clock::now() - std::chrono::hours(24 * 365 * 30));
    const showmaker::PictureSourceList list = PictureSources({root.string()}, PictureOrder::Date);
    EXPECT_EQ(Relative(list.files, root),
              (std::vector<std::string>{"scan.jpg", "IMG_0002.jpg", "DSC_9000.jpg", "IMG_0001.jpg"}));
}
} // namespace
