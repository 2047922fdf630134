/*
 * Turns the text of musicshow.txt into ShowParameters and a filled playlist. LoadConfig drives it:
 * it finds the parameters block, reads the settings, then finds audioFiles inside that block and
 * hands the named tracks to the sound system. The file reader holds a current line, so a key must
 * be found before its words are read, and the helpers here rely on that position. AddOwnMusic
 * fills the same playlist from a list of paths instead, and LoadConfig, told so, stops after the
 * settings.
 */
#include "show/ShowConfig.h"
#include "core/DefFile.h"
#include "core/Log.h"
#include "core/VFS.h"
#include "sound/SoundSystem.h"
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include <strings.h>

namespace
{
constexpr const char* CONFIG_FILE = "musicshow.txt";
constexpr int32_t DEFAULT_AMPLIFY = 50;

// Reads the word of the line that FindKey has just found. Letter case does not matter, so "Fit" is
// taken as fit. An unknown word leaves slideFit untouched, which keeps the default of stretch that
// the warning names.
void ReadSlideFit(CDefFile& def, ShowParameters& parameters)
{
    struct Word
    {
        const char* word;
        platform::FrameMode mode;
    };
    static constexpr Word WORDS[] = {{"stretch", platform::FrameMode::Stretch},
                                     {"fit", platform::FrameMode::Fit},
                                     {"fill", platform::FrameMode::Fill}};
    char value[64] = "";
    def.GetWord(0, value);
    for (const Word& word : WORDS)
        if (strcasecmp(value, word.word) == 0)
        {
            parameters.slideFit = word.mode;
            return;
        }
    GetLog()->Warning("%s: slideFit %s is not stretch, fit or fill; stretch is used instead", CONFIG_FILE,
                      value);
}

// Matches the key exactly, letter case included. A number read under a new key needs a row in
// SHOW_NUMBER_RANGES first, or the program aborts here once the file uses that key.
const ShowNumberRange& RangeOf(const char* key)
{
    for (const ShowNumberRange& range : SHOW_NUMBER_RANGES)
        if (std::strcmp(range.key, key) == 0)
            return range;
    std::abort(); // every key read below has its range in the table
}

// The word at the index of the current value as a number within the key's range; what is not a
// finite number keeps the fallback. A warning names the key (as `what` says it), the value and the value
// used instead.
double ReadNumber(const CDefFile& def, int index, const char* key, double fallback, const std::string& what)
{
    const ShowNumberRange& range = RangeOf(key);
    char word[256];
    if (def.GetWord(index, word) == nullptr)
        return fallback;
    char* end = nullptr;
    // strtod stops at the first character that cannot belong to a number, so "5s" reads as 5. When
    // nothing at all was read, end still points at the start of the word.
    const double value = std::strtod(word, &end);
    // Infinity and nan must go before the clamp: nan would pass through it, and converting nan to
    // an integer is undefined. So 1e999, which overflows to infinity, gives the fallback and not
    // the highest value.
    if (end == word || !std::isfinite(value))
    {
        GetLog()->Warning("%s: %s %s is not a number; %.15g is used instead", CONFIG_FILE, what.c_str(), word,
                          fallback);
        return fallback;
    }
    const double used = std::clamp(value, range.lowest, range.highest);
    // clamp returns a value within the range unchanged, so an exact comparison is enough to see a
    // correction. A slideShowTime of 5000 becomes 3600 and is warned about; 3600 itself is not.
    if (used != value)
        GetLog()->Warning("%s: %s %s is out of its range (%.15g to %.15g); %.15g is used instead",
                          CONFIG_FILE, what.c_str(), word, range.lowest, range.highest, used);
    return used;
}

double ReadNumber(const CDefFile& def, int index, const char* key, double fallback)
{
    return ReadNumber(def, index, key, fallback, key);
}

// Drops the fraction after the range check, so 2.9 gives 2. The cast cannot overflow, since the
// widest range in the table ends at 2147483647, the largest int32_t.
int32_t ReadInteger(const CDefFile& def, int index, const char* key, int32_t fallback,
                    const std::string& what)
{
    return static_cast<int32_t>(std::trunc(ReadNumber(def, index, key, fallback, what)));
}

// A key absent from the block leaves its field alone, so the caller's defaults stand. Each FindKey
// is limited to the block and sets the line from which the read after it takes its word.
void ReadParameters(CDefFile& def, const CLineRange& block, ShowParameters& parameters)
{
    if (def.FindKey("autoSecPause", &block))
        parameters.autoSecPause =
            static_cast<float>(ReadNumber(def, 0, "autoSecPause", parameters.autoSecPause));
    if (def.FindKey("slideShowTime", &block))
        parameters.slideShowTime =
            static_cast<float>(ReadNumber(def, 0, "slideShowTime", parameters.slideShowTime));
    if (def.FindKey("numSlidePics", &block))
        parameters.numSlidePics =
            ReadInteger(def, 0, "numSlidePics", parameters.numSlidePics, "numSlidePics");
    if (def.FindKey("currentSlide", &block))
        parameters.currentSlide =
            ReadInteger(def, 0, "currentSlide", parameters.currentSlide, "currentSlide");
    if (def.FindKey("slideFit", &block))
        ReadSlideFit(def, parameters);
}

// Said once for the whole playlist: the tracks past what it holds are left out.
void WarnLeftOut(uint32_t named, uint32_t leftOut)
{
    if (leftOut > 0)
        GetLog()->Warning(
            "%s: %u tracks are named, and a playlist holds at most %u: the first %u are played, "
            "the last %u left out",
            CONFIG_FILE, named, SOUND_MAX_TRACKS, SOUND_MAX_TRACKS, leftOut);
}

// Every soundFile line in file order: a quoted name, then an optional amplification.
void ReadPlaylist(CDefFile& def, const CLineRange& block, SoundSystem& sound)
{
    uint32_t named = 0, leftOut = 0;
    def.SetKeyRange(&block);
    while (def.NextKey("soundFile"))
    {
        char name[256];
        if (def.GetQuotedString(0, name) == nullptr)
        {
            GetLog()->Warning("%s: a soundFile line without a quoted file name is skipped: %s (write it as "
                              "soundFile \"track.mod\")",
                              CONFIG_FILE, def.GetValue());
            continue;
        }
        char second[256];
        // The quoted name is word 0 and the amplification word 1. The range is that of the key
        // soundFile, but the warning names the track, since several lines may share the key.
        int32_t amplify = def.GetWord(1, second) != nullptr
                              ? ReadInteger(def, 1, "soundFile", DEFAULT_AMPLIFY,
                                            "soundFile \"" + std::string(name) + "\" amplification")
                              : DEFAULT_AMPLIFY;
        ++named;
        // A track that AddTrack does not take adds 1 here; a line skipped above has reached
        // neither counter.
        leftOut += !sound.AddTrack(name, amplify);
    }
    def.ResetKeyCursor();
    WarnLeftOut(named, leftOut);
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
void AddOwnMusic(SoundSystem& sound, const std::vector<std::string>& playlist)
{
    sound.TrackModuleBeats();
    uint32_t leftOut = 0;
    for (const std::string& track : playlist)
        leftOut += !sound.AddTrack(track.c_str(), DEFAULT_AMPLIFY, false);
    WarnLeftOut(static_cast<uint32_t>(playlist.size()), leftOut);
}

void LoadConfig(ShowParameters& parameters, SoundSystem& sound, bool ownMusic)
{
    CDefFile def;
    if (!def.Load(CONFIG_FILE))
    {
        // Copied before ReportTopFolder questions the file system again, so that the message gives
        // the reason of the failed load.
        const std::string why = VFS_LastProblem();
        if (!ReportTopFolder())
            GetLog()->Error("Can't open file %s%s%s", CONFIG_FILE, why.empty() ? "" : ": ", why.c_str());
        return;
    }
    CLineRange block = {0, 0};
    if (!def.FindBlock("parameters", &block, nullptr))
    {
        GetLog()->Error("Can't find block parameters in %s (a name, '{' and its matching '}'; is this a "
                        "text file, or is a brace missing?)",
                        CONFIG_FILE);
        return;
    }
    ReadParameters(def, block, parameters);
    if (ownMusic)
        return;
    CLineRange audioFiles = {0, 0};
    // Searched for within parameters: an audioFiles block elsewhere in the file does not count.
    if (!def.FindBlock("audioFiles", &audioFiles, &block))
    {
        GetLog()->Error("Can't find block audioFiles in the block parameters of %s", CONFIG_FILE);
        return;
    }
    if (def.CountKeys("soundFile", &audioFiles) == 0)
    {
        GetLog()->Error("The block audioFiles of %s holds no soundFile line: the show has nothing to play",
                        CONFIG_FILE);
        return;
    }
    ReadPlaylist(def, audioFiles, sound);
}
