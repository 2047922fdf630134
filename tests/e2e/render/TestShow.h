// The test show of the renderer's tests: the demo show's archive as a folder, with a configuration of
// its own (a pause, then one test module with a sync point), two plain-coloured pictures (red, then
// green) and the module beside it.
#pragma once
#include "ProcessOutput.h"
#include "support/ScratchDir.h"
#include "unit/sound/AudioFixtures.h"
#include <filesystem>
#include <fstream>
#include <string>

namespace render_test
{
namespace fs = std::filesystem;

inline constexpr int SYNC_ORDER = 5; // the module's order 5, row 0: well after the fade-in and the Page Down
inline const fixtures::ModuleShape MODULE{7, 16, 3};

inline const char* const CONFIGURATION = R"(parameters
{
    autoSecPause  2.0
    slideShowTime 30.0
    numSlidePics  2
    audioFiles
    {
        soundFile "test.mod"
    }
}
)";

inline std::string Quoted(const fs::path& path)
{
    return "'" + path.string() + "'";
}

// The demo show's archive as a folder, with our configuration, pictures and music.
inline fs::path MakeTestShow(const std::string& name)
{
    const fs::path show = support::MakeScratchDir("render_" + name);
    const fs::path archive = show / "Brisalta.vfs";
    fs::copy(fs::path(MS_BINARY_DIR) / "demo-archive", archive, fs::copy_options::recursive);
    std::ofstream(archive / "musicshow.txt") << CONFIGURATION;
    std::ofstream(archive / "test.sync.txt") << SYNC_ORDER << " 0\n";
    RunCommand("convert -size 64x64 xc:'#ff0000' " + Quoted(archive / "Pictures" / "000.jpg"));
    RunCommand("convert -size 64x64 xc:'#00ff00' " + Quoted(archive / "Pictures" / "001.jpg"));
    fixtures::WriteBytes(show / "test.mod", fixtures::MakeModule(MODULE));
    return show;
}
} // namespace render_test
