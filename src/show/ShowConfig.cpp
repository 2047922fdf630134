#include "show/ShowConfig.h"
#include "core/DefFile.h"
#include "core/Log.h"
#include "core/VFS.h"
#include "sound/SoundSystem.h"

namespace
{
constexpr const char* CONFIG_FILE = "musicshow.txt";
constexpr int32_t DEFAULT_AMPLIFY = 50;

void ReadParameters(CDefFile& def, const CLineRange& block, ShowParameters& parameters)
{
    if (def.FindKey("autoSecPause", &block))
        parameters.autoSecPause = def.GetFloat(0);
    if (def.FindKey("slideShowTime", &block))
        parameters.slideShowTime = def.GetFloat(0);
    if (def.FindKey("numSlidePics", &block))
        parameters.numSlidePics = def.GetInt(0);
    if (def.FindKey("currentSlide", &block))
        parameters.currentSlide = def.GetInt(0);
}

// Every soundFile line in file order: a quoted name, then an optional amplification.
void ReadPlaylist(CDefFile& def, const CLineRange& block, SoundSystem& sound)
{
    def.SetKeyRange(&block);
    while (def.NextKey("soundFile"))
    {
        char name[256];
        if (def.GetQuotedString(0, name) == nullptr)
        {
            GetLog()->Warning("LoadConfig() -> soundFile line without a quoted file name skipped: %s",
                              def.GetValue());
            continue;
        }
        char second[256];
        int32_t amplify = def.GetWord(1, second) != nullptr ? def.GetInt(1) : DEFAULT_AMPLIFY;
        sound.AddTrack(name, amplify);
    }
    def.ResetKeyCursor();
}
} // namespace

bool ReportTopFolder()
{
    const std::string folder = VFS_TopFolder();
    if (folder.empty())
        return false;
    GetLog()->Error("Can't open file %s: everything in the archive is inside the folder '%s', and the show's "
                    "files must be at its top. Pack the folder's content instead, for example with: "
                    "showtool pack %s Brisalta.vfs",
                    CONFIG_FILE, folder.c_str(), folder.c_str());
    return true;
}

// The returns after each fatal report matter only where a log has been told not to end the process.
void LoadConfig(ShowParameters& parameters, SoundSystem& sound)
{
    CDefFile def;
    if (!def.Load(CONFIG_FILE))
    {
        if (!ReportTopFolder())
            GetLog()->Error("Can't open file %s", CONFIG_FILE);
        return;
    }
    CLineRange block = {0, 0};
    const bool hasParameters = def.FindBlock("parameters", &block, nullptr);
    ASSERT(hasParameters);
    if (!hasParameters)
        return;
    ReadParameters(def, block, parameters);
    CLineRange audioFiles = {0, 0};
    if (!def.FindBlock("audioFiles", &audioFiles, &block))
    {
        GetLog()->Error("Can't find block audioFiles");
        return;
    }
    const bool hasTracks = def.CountKeys("soundFile", &audioFiles) > 0;
    ASSERT(hasTracks);
    if (hasTracks)
        ReadPlaylist(def, audioFiles, sound);
}
