// The slide show's pictures as the archive holds them: the "Pictures" folder is listed once, so the
// cost follows the files present, never the count asked for. Picture i is the file the name
// PictureName(i) gives ("Pictures\000.jpg"), or where that JPEG is absent the PNG of the same number;
// only indices below the count are taken, in index order, and absent ones are left out.
#pragma once
#include <string>
#include <vector>

struct ListedPicture
{
    int index;
    std::string name; // the path to open, as the archive spells the file
};

// "Pictures\000.jpg" for index 0; the index is written with at least three digits.
std::string PictureName(int index);

std::vector<ListedPicture> ListPictures(int count);

// The files of the "Pictures" folder that ListPictures(count) does not take, as the archive spells
// them, each with why.
enum class UnusedReason
{
    Name,       // not a number of three digits or more with .jpg or .png
    Count,      // its number is not below count
    ShadowedPng // the JPEG of its number is taken
};
struct UnusedPicture
{
    std::string name;
    UnusedReason reason;
};
std::vector<UnusedPicture> ListUnusedPictures(int count);
std::vector<std::string> ListPictureNames(int count);
