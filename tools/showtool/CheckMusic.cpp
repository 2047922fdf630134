#include "CheckMusic.h"
#include "core/Log.h"
#include "core/VFS.h"
#include "sound/SoundSystem.h"
#include "sound/SyncFile.h"
#include "ToolCommandLine.h"

#include <map>
#include <string>

namespace
{
// An empty sync file is one waiting to be filled: the player passes it silently.
bool HasText(const std::string& name)
{
    IFileStream* file = VFS_OpenFile(name.c_str(), 1);
    const bool text = file != nullptr && file->size() > 0;
    VFS_CloseFile(file);
    return text;
}

// A sync file of the other kind's lines is not used: the author meant cuts the show never makes.
void CheckSyncFile(const SoundSystem& sound, const char* track)
{
    const std::string name = SyncFileName(track);
    const SyncPoints points = LoadSyncFile(track);
    const bool stream = sound.IsStream();
    tool::NoteRead(name + ": " + std::to_string(sound.GetSyncs().size()) + " sync points");
    const size_t unused = stream ? points.positions.size() : points.times.size();
    if (unused > 0)
        GetLog()->Warning(stream ? "%s holds %zu \"order row\" line(s), which a stream does not use: a "
                                   "stream's sync points are \"at SECONDS\" lines"
                                 : "%s holds %zu \"at SECONDS\" line(s), which a module does not use: a "
                                   "module's sync points are \"order row\" lines",
                          name.c_str(), unused);
    // A stream without a time is one whose beats the player tracks.
    else if (!stream && sound.GetSyncs().empty() && HasText(name))
        GetLog()->Warning("%s holds no sync point (a line of two numbers: order and row)", name.c_str());
}
} // namespace

void CheckMusic(SoundSystem& sound)
{
    uint32_t playable = 0;
    // A file the playlist names again is judged once: loading it again finds nothing new, and a
    // playlist of thousands of lines names a few files many times.
    std::map<std::string, bool> judged;
    for (uint32_t i = 0; i < sound.GetTrackCount(); ++i)
    {
        const char* track = sound.GetTrack(i).fileName.c_str();
        if (const auto again = judged.find(track); again != judged.end())
        {
            playable += again->second;
            continue;
        }
        const bool plays = sound.LoadMusic(i);
        judged.emplace(track, plays);
        if (!plays)
        {
            GetLog()->Warning("track '%s' %s; the show skips it", track, sound.GetLoadProblem().c_str());
            continue;
        }
        ++playable;
        tool::NoteRead(std::string(track) + (sound.IsStream() ? " (a stream)" : " (a module)"));
        CheckSyncFile(sound, track);
    }
    if (playable == 0)
        GetLog()->Error("no track of the playlist can be played: the show would run without music");
}
