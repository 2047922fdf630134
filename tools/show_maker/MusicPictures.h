// The pictures people's music brings with it: for each folder the tracks come from (in the order of
// the tracks), the cover art embedded in its first tracks (the first that has one that is a picture the
// slides show, of at most TRACKS_ASKED), else the folder's cover, folder or front picture (JPEG or PNG,
// any letter case). The player's built-in stage and showtool new take their slides from here when no
// pictures are given. Relies on TagLib through the platform layer.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace showmaker
{
constexpr size_t TRACKS_ASKED = 8; // a folder of a thousand tracks without art is not read through

struct MusicPicture
{
    std::vector<std::string> tracks; // their embedded cover art first
    std::string folder;              // then the folder's cover picture
};

std::vector<MusicPicture> MusicPictures(const std::vector<std::string>& tracks);

// The picture's file bytes as stored; empty when the folder has none. `from`, when given, gets the file
// they were read from: the track that embeds them, or the folder's cover picture.
std::vector<uint8_t> MusicPictureBytes(const MusicPicture& picture, std::string* from = nullptr);

std::vector<uint8_t> ReadWholeFile(const std::string& path);
} // namespace showmaker
