#include "show/BuiltInShow.h"
#include "core/Log.h"
#include "core/VFS.h"
#include "platform/events/Events.h"
#include "platform/image/ImageProbe.h"
#include "platform/vfs/StoredZip.h"
#include "show/PictureList.h"
#include "show/ShowTask.h"
#include "show/TrackNotes.h"
#include "show_maker/MusicPictures.h"
#include "show_maker/ShowConfiguration.h"
#include "show_maker/TrackNotes.h"
#include "sound/SoundSystem.h"
#include "stage/BuiltInStage.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>

namespace
{
constexpr double NO_PAUSE = 0.0;    // the first track starts at once
constexpr int DROPPED_AMPLIFY = 50; // as recorded

// Where a slide's picture comes from when the slide show asks for it: the music or a picture file.
struct SlideSource
{
    showmaker::MusicPicture music;
    std::string picture;
};

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::vector<uint8_t> SlideBytes(const SlideSource& source)
{
    return source.picture.empty() ? showmaker::MusicPictureBytes(source.music)
                                  : showmaker::ReadWholeFile(source.picture);
}

// A folder of music without art of its own has the built-in artwork for its slide, as music without
// any art has: that is no fault to warn of.
std::vector<uint8_t> SlideBytesOrArtwork(const SlideSource& source)
{
    std::vector<uint8_t> bytes = SlideBytes(source);
    if (!bytes.empty() || !source.picture.empty())
        return bytes;
    static const std::vector<uint8_t> artwork = stage::BuiltInArtwork();
    return artwork;
}

std::vector<SlideSource> SlideSources(const ShowInputs& inputs)
{
    std::vector<SlideSource> slides;
    for (const showmaker::MusicPicture& music : showmaker::MusicPictures(inputs.tracks))
        slides.push_back({music, {}});
    for (const std::string& picture : inputs.pictures)
        slides.push_back({{}, picture});
    return slides;
}

// What the file source answers: the slides by their archive names, the notes by their tracks'. Files
// dropped on the window add to them on the main thread while the slide show's worker reads them.
struct MadeFiles
{
    std::mutex lock;
    std::map<std::string, SlideSource> slides; // by the lower-case name with '/'
    std::map<std::string, std::string> notes;  // the track, by its notes file's name as the show asks
    int droppedPictures = 0;
};

MadeFiles& Made()
{
    static MadeFiles made;
    return made;
}

std::string ArchiveKey(std::string name)
{
    std::replace(name.begin(), name.end(), '\\', '/');
    return Lower(name);
}

// The files are read outside the lock, so that a slide being read never holds up the show.
bool MakeFile(const std::string& name, std::vector<unsigned char>& bytes)
{
    MadeFiles& made = Made();
    std::unique_lock guard(made.lock);
    if (const auto notes = made.notes.find(name); notes != made.notes.end())
    {
        const std::string track = notes->second;
        guard.unlock();
        const std::string text = showmaker::NotesFileText("", showmaker::ReadTrackNotes(track).lines);
        bytes.assign(text.begin(), text.end());
        return true;
    }
    const auto slide = made.slides.find(ArchiveKey(name));
    if (slide == made.slides.end())
        return false;
    const SlideSource source = slide->second;
    guard.unlock();
    bytes = SlideBytesOrArtwork(source);
    return true;
}

void AddNotes(const std::string& track)
{
    if (const std::optional<std::string> notes = TrackNotesName(track.c_str()))
        Made().notes.emplace(*notes, track);
}

// The name the slide show asks a dropped picture by.
std::string AddDroppedPicture(const std::string& path)
{
    MadeFiles& made = Made();
    const std::string name = "Dropped/" + std::to_string(made.droppedPictures++) + ".jpg";
    made.slides.emplace(Lower(name), SlideSource{{}, path});
    return name;
}

struct DropTarget
{
    CShowTask* show;
    std::function<void(const std::string&)> playShow;
};

void OnDrop(const platform::Event& event, void* context)
{
    if (event.kind != platform::Event::DROP_FILE || event.path == nullptr)
        return;
    const DropTarget& target = *static_cast<DropTarget*>(context);
    const ShowInputs dropped = ResolveInputs({event.path});
    for (const std::string& problem : dropped.problems)
        std::fprintf(stderr, "musicshow: skipped: %s\n", problem.c_str());
    if (dropped.kind == ShowInputs::SHOW)
    {
        target.playShow(dropped.showFolder + "/" + dropped.archiveName);
        return;
    }
    SoundSystem* sound = GetSoundSystem();
    for (const std::string& track : dropped.tracks)
    {
        {
            std::lock_guard guard(Made().lock);
            AddNotes(track);
        }
        sound->AddTrack(track.c_str(), DROPPED_AMPLIFY, false);
        GetLog()->Message("Dropped music joins the playlist: %s", track.c_str());
    }
    for (const std::string& picture : dropped.pictures)
    {
        std::string name;
        {
            std::lock_guard guard(Made().lock);
            name = AddDroppedPicture(picture);
        }
        target.show->AddSlide(name);
        GetLog()->Message("Dropped picture joins the slides: %s", picture.c_str());
    }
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
    MadeFiles& made = Made();
    std::lock_guard guard(made.lock);
    if (slides.empty())
        files.push_back({SlideName(0), stage::BuiltInArtwork()});
    for (size_t i = 0; i < slides.size(); ++i)
    {
        const std::string name = SlideName(static_cast<int>(i));
        files.push_back({name, i == 0 ? firstBytes : std::vector<uint8_t>{}});
        if (i > 0)
            made.slides.emplace(Lower(name), slides[i]);
    }
    const int pictures = std::max<int>(1, static_cast<int>(slides.size()));
    const std::string configuration = showmaker::ConfigurationText("", {}, pictures, NO_PAUSE);
    files.push_back({"musicshow.txt", std::vector<uint8_t>(configuration.begin(), configuration.end())});
    for (const std::string& track : inputs.tracks)
        AddNotes(track);
    if (!platform::MountStoredFiles(files, "the built-in stage"))
        GetLog()->Error("Failed to open resource file: the built-in stage could not be put together (the "
                        "machine may be short of memory). Close other programs and start the show again");
}

void ServeMadeFiles()
{
    VFS_SetFileSource(MakeFile);
}

void AcceptDroppedFiles(CShowTask& show, std::function<void(const std::string& show)> playShow)
{
    static DropTarget target;
    target = {&show, std::move(playShow)};
    platform::AddEventListener(OnDrop, &target);
}
