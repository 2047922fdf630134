// The cover a music file carries, made a file for the desktop's media controls, which take a picture
// by its address only. Each picture is written once, named by a hash of its bytes, into a folder of the
// user's own: covers/ in $XDG_RUNTIME_DIR/musicshow (gone at logout), else in the cache folder
// ($XDG_CACHE_HOME/musicshow, or ~/.cache/musicshow). Both folders are made 0700, and refused when they
// are links or another user's. The folder keeps the MAX_KEPT_COVERS pictures shown last.
// Relies on the C++ library, POSIX files and the picture probe (platform/image/ImageProbe.h).
#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

constexpr size_t MAX_KEPT_COVERS = 16;
constexpr size_t MAX_COVER_BYTES = 16 * 1024 * 1024;

// Where the covers are kept (not made yet); empty when the environment names no folder for it.
std::filesystem::path CoverFolder();

// The file that holds the picture: written unless it is there already with these bytes, and marked as
// shown last. Empty for bytes that are no whole JPEG, PNG or WebP picture, for more than MAX_COVER_BYTES,
// and when the folder or the file cannot be had.
std::string KeepCoverFile(const std::vector<uint8_t>& picture);
