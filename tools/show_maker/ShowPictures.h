// The slide show's pictures made ready: every file given, or every picture in a folder given and its
// sub-folders (in the order a file manager shows them, or by the date they were taken), decoded
// whatever its format, turned upright as the camera was held, scaled down to at most 2048 pixels on
// its long side, and written as the numbered JPEGs the show loads (Pictures/000.jpg, 001.jpg, ...).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace showmaker
{
constexpr int LONGEST_PICTURE_SIDE = 2048;

enum class PictureOrder
{
    Name, // the files as given, each folder walked in natural, case-folded order
    Date, // all of them by the date the camera wrote (the file's own time without one)
};

struct PictureSourceList
{
    std::vector<std::string> files;   // in show order
    std::vector<std::string> missing; // names given that are neither a file nor a folder
    std::vector<std::string> skipped; // "PATH: why", what a folder's walk could not take
};

// True for the names of the kinds of picture the show takes (.jpg, .png, .heic, ...); a folder's other
// files are not pictures and are not counted.
bool HasPictureName(const std::string& name);

PictureSourceList PictureSources(const std::vector<std::string>& given, PictureOrder order);

// The name the show loads picture `index` by, below the archive's top: Pictures/000.jpg ...
std::string PictureFileName(int index);

struct PictureSize
{
    int width = 0, height = 0;
};

// Writes one picture, and its size as written in `written`; false with the reason in `error` when the
// file does not decode or cannot be written.
bool MakePicture(const std::string& source, const std::string& jpegPath, PictureSize& written,
                 std::string& error);
// The same for a picture's file bytes in memory (cover art, the built-in artwork).
bool MakePictureFromBytes(const std::vector<uint8_t>& bytes, const std::string& jpegPath,
                          PictureSize& written, std::string& error);
} // namespace showmaker
