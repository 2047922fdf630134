// Some archivers on Windows store a ZIP's names with backslashes ("Textures\ui_ctrl.tga") and mark
// the entries as made on a system where a backslash is an ordinary character, so the reader takes each
// as one name that it then refuses to open. Such an archive is read into memory with its names spelled
// with slashes; every other ZIP is left to the reader as it is.
#pragma once
#include <cstddef>
#include <cstdint>

namespace platform
{
struct SlashedZip
{
    unsigned char* bytes = nullptr; // from std::malloc: the caller frees it with std::free
    size_t size = 0;
};

// True when path is a ZIP file of at most maxBytes with a backslash in a name; archive then holds the
// whole file with those backslashes made slashes (in the central directory and the local headers).
bool ReadZipWithSlashedNames(const char* path, uint64_t maxBytes, SlashedZip& archive);
} // namespace platform
