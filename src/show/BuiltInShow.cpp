#include "show/BuiltInShow.h"
#include "core/Log.h"
#include "core/NaturalOrder.h"
#include "core/VFS.h"
#include "platform/audio/EmbeddedTags.h"
#include "platform/image/ImageProbe.h"
#include "platform/vfs/StoredZip.h"
#include "show/PictureList.h"
#include "show/TrackNotes.h"
#include "show_maker/ShowConfiguration.h"
#include "show_maker/TrackNotes.h"
#include "stage/BuiltInStage.h"

#include <algorithm>
#include <cctype>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <strings.h>

namespace
{
constexpr double NO_PAUSE = 0.0; // the first track starts at once
constexpr const char* COVER_NAMES[] = {"cover", "folder", "front"};

// Where a slide's picture comes from when the slide show asks for it.
struct SlideSource
{
    std::string firstTrack; // its embedded cover art first, when it has one
    std::string folder;     // then its cover/folder/front picture
    std::string picture;    // or a picture file given
};

std::vector<uint8_t> ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// The folder's cover/folder/front picture (any letter case, JPEG or PNG), in that order of names.
std::string FolderCover(const std::string& folder)
{
    std::vector<std::string> pictures;
    if (DIR* dir = opendir(folder.c_str()))
    {
        while (const dirent* entry = readdir(dir))
            if (HasPictureExtension(entry->d_name))
                pictures.push_back(entry->d_name);
        closedir(dir);
    }
    SortNatural(pictures);
    for (const char* wanted : COVER_NAMES)
        for (const std::string& name : pictures)
            if (Lower(name.substr(0, name.rfind('.'))) == wanted)
                return folder + "/" + name;
    return {};
}

std::vector<uint8_t> SlideBytes(const SlideSource& source)
{
    if (!source.picture.empty())
        return ReadFile(source.picture);
    std::vector<uint8_t> bytes = platform::ReadCoverArt(source.firstTrack);
    if (!bytes.empty())
        return bytes;
    const std::string cover = FolderCover(source.folder);
    return cover.empty() ? std::vector<uint8_t>{} : ReadFile(cover);
}

std::string FolderOf(const std::string& track)
{
    const std::string folder = std::filesystem::path(track).parent_path().string();
    return folder.empty() ? "." : folder;
}

std::vector<SlideSource> SlideSources(const ShowInputs& inputs)
{
    std::vector<SlideSource> slides;
    std::vector<std::string> folders;
    for (const std::string& track : inputs.tracks)
    {
        const std::string folder = FolderOf(track);
        if (std::find(folders.begin(), folders.end(), folder) == folders.end())
        {
            folders.push_back(folder);
            slides.push_back({track, folder, {}});
        }
    }
    for (const std::string& picture : inputs.pictures)
        slides.push_back({{}, {}, picture});
    return slides;
}

// What the file source answers: the slides by their archive names, the notes by their tracks'.
struct MadeFiles
{
    std::map<std::string, SlideSource> slides; // by the lower-case name with '/'
    std::map<std::string, std::string> notes;  // the track, by its notes file's name as the show asks
};

std::string ArchiveKey(std::string name)
{
    std::replace(name.begin(), name.end(), '\\', '/');
    return Lower(name);
}

bool MakeFile(const MadeFiles& made, const std::string& name, std::vector<unsigned char>& bytes)
{
    if (const auto notes = made.notes.find(name); notes != made.notes.end())
    {
        const std::string text = showmaker::NotesFileText("", showmaker::ReadTrackNotes(notes->second).lines);
        bytes.assign(text.begin(), text.end());
        return true;
    }
    const auto slide = made.slides.find(ArchiveKey(name));
    if (slide == made.slides.end())
        return false;
    bytes = SlideBytes(slide->second);
    return true;
}

// The picture's archive name (the slide show tells a picture's kind by its bytes, not its name).
std::string SlideName(int index)
{
    std::string name = PictureName(index);
    std::replace(name.begin(), name.end(), '\\', '/');
    return name;
}

// The first slide is read now: without one, the built-in artwork stands in for all of them.
std::vector<SlideSource> FirstSlideRead(std::vector<SlideSource> slides, std::vector<uint8_t>& firstBytes)
{
    while (!slides.empty())
    {
        firstBytes = SlideBytes(slides.front());
        platform::ImageProbe probe;
        if (!firstBytes.empty() && platform::ProbeImage(firstBytes.data(), firstBytes.size(), probe))
            break;
        slides.erase(slides.begin());
    }
    return slides;
}
} // namespace

void MountBuiltInShow(const ShowInputs& inputs)
{
    std::vector<platform::StoredFile> files = stage::BuiltInStageFiles();
    std::vector<uint8_t> firstBytes;
    const std::vector<SlideSource> slides = FirstSlideRead(SlideSources(inputs), firstBytes);
    auto made = std::make_shared<MadeFiles>();
    if (slides.empty())
        files.push_back({SlideName(0), stage::BuiltInArtwork()});
    for (size_t i = 0; i < slides.size(); ++i)
    {
        const std::string name = SlideName(static_cast<int>(i));
        files.push_back({name, i == 0 ? firstBytes : std::vector<uint8_t>{}});
        if (i > 0)
            made->slides.emplace(Lower(name), slides[i]);
    }
    const int pictures = std::max<int>(1, static_cast<int>(slides.size()));
    const std::string configuration = showmaker::ConfigurationText("", {}, pictures, NO_PAUSE);
    files.push_back({"musicshow.txt", std::vector<uint8_t>(configuration.begin(), configuration.end())});
    for (const std::string& track : inputs.tracks)
        if (const std::optional<std::string> notes = TrackNotesName(track.c_str()))
            made->notes.emplace(*notes, track);
    if (!platform::MountStoredFiles(files, "the built-in stage"))
        GetLog()->Error("Failed to open resource file");
    VFS_SetFileSource([made](const std::string& name, std::vector<unsigned char>& bytes)
                      { return MakeFile(*made, name, bytes); });
}
