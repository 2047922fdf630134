// The playlist's amplification levels: 0 to 100, where 50 plays a module as recorded.
#include "Checks.h"
#include "core/Log.h"
#include "sound/SoundSystem.h"

namespace
{
// Used only in the warning's text; the range test does not depend on it.
constexpr int AMPLIFY_AS_RECORDED = 50;
constexpr int AMPLIFY_MOST = 100;
} // namespace

void CheckAmplification(const SoundSystem& sound)
{
    for (uint32_t i = 0; i < sound.GetTrackCount(); ++i)
    {
        const int amplify = sound.GetTrack(i).amplify;
        // Both ends of the range pass. Outside it the warning names the nearer end as the level
        // played: 130 gives 100, and -5 gives 0.
        if (amplify >= 0 && amplify <= AMPLIFY_MOST)
            continue;
        GetLog()->Warning(
            "musicshow.txt: soundFile \"%s\" has the amplification %d, outside 0 to %d (%d plays "
            "a module as recorded, %d twice as loud); it is played at %d",
            sound.GetTrack(i).fileName.c_str(), amplify, AMPLIFY_MOST, AMPLIFY_AS_RECORDED, AMPLIFY_MOST,
            amplify < 0 ? 0 : AMPLIFY_MOST);
    }
}
