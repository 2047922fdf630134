// What every fuzz target shares: a log that keeps quiet and never ends the process (a refused file
// must come back to the caller, as it does in tests), and a scratch folder of the process's own for
// targets whose reader takes a file name, so that targets can run side by side.
#pragma once
#include "core/Log.h"
#include "support/LogCapture.h"
#include "support/ScratchDir.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace fuzz
{
inline void QuietLog()
{
    static support::LogCapture sink(support::LogCapture::Texts::DROP);
    GetLog()->SetPrimarySink(&sink);
    GetLog()->SetSecondarySink(nullptr);
    GetLog()->SetExitOnError(false);
}

inline const std::string& ScratchFolder()
{
    static const std::string folder =
        support::MakeScratchDir("fuzz", support::ScratchOwner::PROCESS).string();
    return folder;
}

inline void WriteFile(const std::string& path, const uint8_t* data, size_t size)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        std::abort();
    if (size > 0 && std::fwrite(data, 1, size, file) != size)
        std::abort();
    std::fclose(file);
}
} // namespace fuzz
