// The slide show's pictures made ready: every file given, or every file in a folder given (in name
// order), decoded whatever its format, turned upright by its EXIF orientation, scaled down to at most
// 2048 pixels on its long side, and written as the numbered JPEGs the show loads (Pictures/000.jpg,
// 001.jpg, ...).
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace showmaker
{
constexpr int LONGEST_PICTURE_SIDE = 2048;

// The files to make pictures of, in show order. Folders give their regular files sorted by name;
// a name that is neither a file nor a folder is put in `missing`.
std::vector<std::string> PictureSources(const std::vector<std::string>& given,
                                        std::vector<std::string>& missing);

// The name the show loads picture `index` by, below the archive's top: Pictures/000.jpg ...
std::string PictureFileName(int index);

// Writes one picture; false with the reason in `error` when the file does not decode or cannot be
// written.
bool MakePicture(const std::string& source, const std::string& jpegPath, std::string& error);
} // namespace showmaker
