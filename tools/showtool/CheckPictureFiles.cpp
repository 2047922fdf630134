// Files of the Pictures folder that the slide show never loads, such as "1.jpg" or "photo.jpg".
#include "Checks.h"
#include "core/Log.h"
#include "show/PictureList.h"
#include "show/ShowConfig.h"

// The reason that comes with a file picks the advice: rename it, raise the count, or remove one of
// two files.
void CheckUnusedPictures(const ShowParameters& parameters)
{
    for (const UnusedPicture& file : ListUnusedPictures(parameters.numSlidePics))
    {
        // Only Name and Count are tested, and any other reason gets the last text, so a new
        // UnusedReason value needs its own branch. With numSlidePics 12, a file numbered 12
        // belongs under Count, since 11 is the last number tried.
        if (file.reason == UnusedReason::Name)
            GetLog()->Warning(
                "%s is never loaded: the show loads the pictures %s, %s and so on (numbers of three "
                "digits or more, .jpg or .png); rename it",
                file.name.c_str(), PictureName(0).c_str(), PictureName(1).c_str());
        else if (file.reason == UnusedReason::Count)
            GetLog()->Warning(
                "%s is never loaded: numSlidePics in musicshow.txt is %d, so the show tries the "
                "numbers below it only; raise numSlidePics",
                file.name.c_str(), parameters.numSlidePics);
        else
            GetLog()->Warning(
                "%s is never loaded: the JPEG of the same number is loaded in its place; remove one "
                "of the two",
                file.name.c_str());
    }
}
