/*
 * Finds one picture for each folder that tracks come from. MusicPictures groups the tracks by
 * folder without opening a file; MusicPictureBytes then does the reading for one group, trying
 * embedded art track by track and turning to the folder's own cover file when none of it is
 * usable. When nothing is found the bytes come back empty; there is no separate error.
 */
#include "MusicPictures.h"

#include "core/NaturalOrder.h"
#include "platform/audio/EmbeddedTags.h"
#include "platform/image/ImageProbe.h"

#include <algorithm>
#include <cctype>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <strings.h>

namespace showmaker
{
namespace
{
// Lower case, because CoverStem lowers the names it returns; the order is the order of preference.
constexpr const char* COVER_NAMES[] = {"cover", "folder", "front"};
constexpr const char* COVER_EXTENSIONS[] = {".jpg", ".jpeg", ".png"};

// "cover.JPG" gives "cover"; a name that is no cover picture gives nothing.
std::string CoverStem(const std::string& name)
{
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos)
        return {};
    for (const char* extension : COVER_EXTENSIONS)
        if (strcasecmp(name.c_str() + dot, extension) == 0)
        {
            // A file called just ".jpg" has an empty stem and so counts as no cover.
            std::string stem = name.substr(0, dot);
            std::transform(stem.begin(), stem.end(), stem.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            return stem;
        }
    return {};
}

std::string FolderCover(const std::string& folder)
{
    std::vector<std::string> covers;
    if (DIR* dir = opendir(folder.c_str()))
    {
        while (const dirent* entry = readdir(dir))
            if (!CoverStem(entry->d_name).empty())
                covers.push_back(entry->d_name);
        closedir(dir);
    }
    SortNatural(covers);
    // The wanted name decides before the natural order does: with front.jpg and folder.png present
    // the result is folder.png.
    for (const char* wanted : COVER_NAMES)
        for (const std::string& name : covers)
            if (CoverStem(name) == wanted)
                return folder + "/" + name;
    return {};
}

std::string FolderOf(const std::string& track)
{
    const std::string folder = std::filesystem::path(track).parent_path().lexically_normal().string();
    // Both x.ogg and ./x.ogg give ".", so they fall into one group.
    return folder.empty() ? "." : folder;
}

// Taggers store what they are given: a GIF or a BMP, a link's address ("-->" as its kind), a picture
// cut short. Such a cover is passed over for the next one.
bool IsPicture(const std::vector<uint8_t>& bytes)
{
    platform::ImageProbe probe;
    return !bytes.empty() && platform::ProbeImage(bytes.data(), bytes.size(), probe);
}
} // namespace

std::vector<uint8_t> ReadWholeFile(const std::string& path)
{
    // A file that cannot be opened gives empty bytes, the same as an empty file.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<MusicPicture> MusicPictures(const std::vector<std::string>& tracks)
{
    std::vector<MusicPicture> pictures;
    for (const std::string& track : tracks)
    {
        const std::string folder = FolderOf(track);
        auto picture = std::find_if(pictures.begin(), pictures.end(),
                                    [&](const MusicPicture& p) { return p.folder == folder; });
        // The tracks a/1.ogg, b/1.ogg and a/2.ogg give a with two tracks, then b with one. From
        // the ninth track of a folder on, tracks are not added to its group.
        if (picture == pictures.end())
            pictures.push_back({{track}, folder});
        else if (picture->tracks.size() < TRACKS_ASKED)
            picture->tracks.push_back(track);
    }
    return pictures;
}

std::vector<uint8_t> MusicPictureBytes(const MusicPicture& picture, std::string* from)
{
    std::string source;
    std::vector<uint8_t> bytes;
    // Ends at the first track whose art IsPicture accepts, so later tracks are not opened.
    for (size_t i = 0; i < picture.tracks.size() && bytes.empty(); ++i)
    {
        bytes = platform::ReadCoverArt(picture.tracks[i]);
        if (!IsPicture(bytes))
            bytes.clear();
        source = picture.tracks[i];
    }
    if (bytes.empty())
    {
        source = FolderCover(picture.folder);
        if (!source.empty())
            bytes = ReadWholeFile(source);
    }
    if (from != nullptr)
        *from = bytes.empty() ? "" : source;
    return bytes;
}
} // namespace showmaker
