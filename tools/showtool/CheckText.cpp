// Notes with characters the text box's Latin-1 font cannot show.
#include "Checks.h"
#include "core/Log.h"
#include "core/VFS.h"
#include "show/TrackNotes.h"
#include "sound/SoundSystem.h"
#include "ui/TextEncoding.h"

#include <algorithm>
#include <set>
#include <string>

namespace
{
int LineOf(const char* data, size_t offset)
{
    return 1 + int(std::count(data, data + offset, '\n'));
}

void CheckNotesFile(const std::string& name)
{
    IFileStream* file = VFS_OpenFile(name.c_str(), 1);
    if (file == nullptr)
    {
        VFS_WarnUnreadable(name.c_str()); // the player's text box leaves it out
        return;
    }
    const char* data = static_cast<const char*>(file->data());
    const ui::ShownText text = ui::ToShownText(data, file->size());
    if (text.unshown > 0)
        GetLog()->Warning("%s holds %zu character(s) outside Latin-1, the first on line %d; the text box "
                          "shows each as '%c'. Write them with Latin-1 letters or leave them out",
                          name.c_str(), text.unshown, LineOf(data, text.firstUnshown), ui::UNSHOWN_CHARACTER);
    VFS_CloseFile(file);
}
} // namespace

// A track listed twice has its notes looked at once.
void CheckNotesText(const SoundSystem& sound)
{
    std::set<std::string> checked;
    // The name is tested before it is used, so a track for which TrackNotesName gives none is
    // passed over. The insert succeeds only for a new name, which keeps a repeated one from a
    // second look.
    for (uint32_t i = 0; i < sound.GetTrackCount(); ++i)
        if (const auto name = TrackNotesName(sound.GetTrack(i).fileName.c_str());
            name && checked.insert(*name).second)
            CheckNotesFile(*name);
}
