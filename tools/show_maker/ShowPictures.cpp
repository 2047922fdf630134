#include "ShowPictures.h"

#include "platform/image/Flatten.h"
#include "platform/image/Picture.h"
#include "stage/ImageFiles.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace showmaker
{
namespace
{
namespace fs = std::filesystem;
constexpr int JPEG_QUALITY = 90;

std::vector<std::string> FilesIn(const fs::path& folder)
{
    std::vector<std::string> files;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error))
        if (entry.is_regular_file(error))
            files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace

std::vector<std::string> PictureSources(const std::vector<std::string>& given,
                                        std::vector<std::string>& missing)
{
    std::vector<std::string> sources;
    for (const std::string& name : given)
    {
        std::error_code error;
        if (fs::is_directory(name, error))
        {
            const std::vector<std::string> files = FilesIn(name);
            sources.insert(sources.end(), files.begin(), files.end());
        }
        else if (fs::is_regular_file(name, error))
            sources.push_back(name);
        else
            missing.push_back(name);
    }
    return sources;
}

std::string PictureFileName(int index)
{
    char name[32];
    std::snprintf(name, sizeof name, "Pictures/%03d.jpg", index);
    return name;
}

bool MakePicture(const std::string& source, const std::string& jpegPath, std::string& error)
{
    std::ifstream in(source, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    platform::Picture picture;
    if (!platform::DecodePicture(bytes.data(), bytes.size(), LONGEST_PICTURE_SIDE, picture))
    {
        error = source + " is not a picture that can be decoded (JPEG, PNG, TGA, WebP, HEIC or AVIF)";
        return false;
    }
    platform::LayOnBlack(picture); // a slide is opaque
    if (!stage::WriteJpeg(jpegPath, picture.pixels.data(), picture.width, picture.height, picture.width * 3,
                          JPEG_QUALITY))
    {
        error = "can't write " + jpegPath;
        return false;
    }
    return true;
}
} // namespace showmaker
