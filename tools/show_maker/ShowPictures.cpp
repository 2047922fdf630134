/*
 * Works in two stages that share no state. PictureSources turns the names given into one ordered
 * list of files, and MakePicture then handles one file at a time, passing its bytes to
 * MakePictureFromBytes, which decodes, flattens and writes them. Nothing is decoded while the list
 * is built, so a damaged file shows up only in the second stage.
 */
#include "ShowPictures.h"

#include "core/FolderWalk.h"
#include "platform/image/Flatten.h"
#include "platform/image/Picture.h"
#include "platform/image/TakenDate.h"
#include "stage/ImageFiles.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <system_error>
#include <utility>

namespace showmaker
{
namespace
{
namespace fs = std::filesystem;
constexpr int JPEG_QUALITY = 90;

std::string Lower(std::string text)
{
    // The lambda takes an unsigned char because tolower is undefined for negative values, which
    // bytes above 0x7F are where char is signed.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

std::vector<uint8_t> ReadBytes(const std::string& path)
{
    // A file that cannot be opened gives an empty vector, just as an empty file does; callers
    // cannot tell them apart.
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// As EXIF writes it, so that both kinds of date sort together.
std::string FileTime(const std::string& path)
{
    struct stat facts
    {
    };
    if (::stat(path.c_str(), &facts) != 0)
        return {};
    std::tm local{};
    localtime_r(&facts.st_mtime, &local);
    char text[32];
    // Zero-padded with the largest unit first, so comparing the text compares the times:
    // "2024:03:09 18:00:00" sorts before "2024:03:10 08:00:00".
    std::strftime(text, sizeof text, "%Y:%m:%d %H:%M:%S", &local);
    return text;
}

std::string DateTaken(const std::string& path)
{
    const std::vector<uint8_t> bytes = ReadBytes(path);
    const std::string taken = platform::ExifDateTaken(bytes.data(), bytes.size());
    return taken.empty() ? FileTime(path) : taken;
}

// Equal dates (a burst within a second) keep the order the files had.
void SortByDate(std::vector<std::string>& files)
{
    // Dates are worked out once a file, before sorting, since each one costs a read of the whole
    // file. A file with no date at all has an empty key and comes first.
    std::vector<std::pair<std::string, std::string>> dated;
    for (const std::string& file : files)
        dated.emplace_back(DateTaken(file), file);
    // Only the dates are compared; comparing whole pairs would put equal dates in path order.
    std::stable_sort(dated.begin(), dated.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < files.size(); ++i)
        files[i] = dated[i].second;
}
} // namespace

bool HasPictureName(const std::string& name)
{
    static const char* const EXTENSIONS[] = {".jpg",  ".jpeg", ".jpe",  ".jfif", ".png", ".tga",
                                             ".webp", ".heic", ".heif", ".hif",  ".avif"};
    // Only the last suffix counts, dot included: "a.b.JPG" gives ".jpg", while a file named just
    // ".png" has no extension and is refused.
    const std::string extension = Lower(fs::path(name).extension().string());
    return std::find(std::begin(EXTENSIONS), std::end(EXTENSIONS), extension) != std::end(EXTENSIONS);
}

PictureSourceList PictureSources(const std::vector<std::string>& given, PictureOrder order)
{
    PictureSourceList list;
    for (const std::string& name : given)
    {
        std::error_code error;
        // With an error code these tests return false instead of throwing, so a path that cannot
        // be examined ends up in `missing`. A file named directly is taken whatever its extension.
        if (fs::is_directory(name, error))
        {
            const FolderWalk walk = WalkFolder(name, HasPictureName, HiddenNames::LEFT_OUT);
            list.files.insert(list.files.end(), walk.files.begin(), walk.files.end());
            for (const FolderWalk::Skipped& skipped : walk.skipped)
                list.skipped.push_back(skipped.path + ": " + skipped.reason);
        }
        else if (fs::is_regular_file(name, error))
            list.files.push_back(name);
        else
            list.missing.push_back(name);
    }
    // Sorts across everything given, so pictures of different folders may interleave.
    if (order == PictureOrder::Date)
        SortByDate(list.files);
    return list;
}

std::string PictureFileName(int index)
{
    char name[32];
    // Three digits are a minimum: 7 gives 007.jpg, 1000 gives 1000.jpg.
    std::snprintf(name, sizeof name, "Pictures/%03d.jpg", index);
    return name;
}

bool MakePicture(const std::string& source, const std::string& jpegPath, PictureSize& written,
                 std::string& error)
{
    return MakePictureFromBytes(ReadBytes(source), jpegPath, written, error);
}

bool MakePictureFromBytes(const std::vector<uint8_t>& bytes, const std::string& jpegPath,
                          PictureSize& written, std::string& error)
{
    platform::Picture picture;
    if (!platform::DecodePicture(bytes.data(), bytes.size(), LONGEST_PICTURE_SIDE, picture))
    {
        error = "it is not a picture that can be decoded (JPEG, PNG, TGA, WebP, HEIC or AVIF)";
        return false;
    }
    platform::LayOnBlack(picture); // a slide is opaque
    if (!stage::WriteJpeg(jpegPath, picture.pixels.data(), picture.width, picture.height, picture.width * 3,
                          JPEG_QUALITY))
    {
        error = "can't write " + jpegPath;
        return false;
    }
    // Set only on success; a failure leaves the caller's value as it was.
    written = {picture.width, picture.height};
    return true;
}
} // namespace showmaker
