/*
 * Turns the listing of the pictures into warnings: first the numbers missing between listed
 * pictures, then a numSlidePics beyond the last one, then the pictures that fail the caller's
 * decode test. The count of decoded pictures, not the highest number, then decides whether the
 * slide show can change and whether currentSlide is in range. The listing has to be in rising
 * order of index.
 */
#include "CheckPictures.h"

#include "show/PictureList.h"

namespace
{
// Numbers missing below the highest picture present: each one a line, up to this many.
constexpr int GAPS_NAMED = 20;

std::string SkippedLine(const std::string& name)
{
    return "picture '" + name + "' is missing or does not decode; the show skips it";
}

// With pictures 2 and 5 listed, 0, 1, 3 and 4 are named. With picture 30 alone, 0 to 19 are named
// and the closing line counts the other 10.
void NameGaps(const std::vector<ListedPicture>& listed, std::vector<std::string>& warnings)
{
    long long gaps = 0;
    int named = 0, expected = 0;
    for (const ListedPicture& picture : listed)
    {
        for (int index = expected; index < picture.index && named < GAPS_NAMED; ++index, ++named)
            warnings.push_back(SkippedLine(PictureName(index)));
        gaps += picture.index - expected;
        expected = picture.index + 1;
    }
    if (gaps > named)
        warnings.push_back("and " + std::to_string(gaps - named) + " more picture numbers are missing");
}
} // namespace

std::vector<std::string> PictureWarnings(const ShowParameters& parameters,
                                         const std::function<bool(const char* name)>& decodes)
{
    std::vector<std::string> warnings;
    const std::vector<ListedPicture> listed = ListPictures(parameters.numSlidePics);
    NameGaps(listed, warnings);
    const int highest = listed.empty() ? -1 : listed.back().index;
    if (parameters.numSlidePics > highest + 1)
        warnings.push_back("numSlidePics " + std::to_string(parameters.numSlidePics) +
                           " asks for pictures up to " + PictureName(parameters.numSlidePics - 1) +
                           ", but the last one present is " +
                           (highest < 0 ? std::string("none") : PictureName(highest)));
    int decoded = 0;
    for (const ListedPicture& picture : listed)
        if (decodes(picture.name.c_str()))
            ++decoded;
        else
            warnings.push_back(SkippedLine(picture.name));
    if (decoded < 2)
        warnings.push_back("fewer than two pictures: the slide show never changes its picture");
    // Slides count only decoded pictures: if 0, 2 and 5 decode, currentSlide may be 0 to 2.
    if (decoded > 0 && (parameters.currentSlide < 0 || parameters.currentSlide >= decoded))
        warnings.push_back("currentSlide " + std::to_string(parameters.currentSlide) +
                           " is not a picture that loads; the show starts with picture 0");
    return warnings;
}
