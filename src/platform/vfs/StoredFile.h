// A file of an archive made in memory: its path inside the archive and its bytes.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace platform
{
struct StoredFile
{
    std::string name; // a path inside the archive, with '/' between folders
    std::vector<uint8_t> bytes;
};
} // namespace platform
