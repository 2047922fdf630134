/*
 * Builds the one message for a control panel picture that cannot be loaded: the short name, the
 * file, the advice.
 */
#include "ui/PanelFailure.h"

namespace ui
{
std::string PanelPictureFailure(const PanelPicture& picture)
{
    std::string text = "Failed to load '" + std::string(picture.shortName) + "': " + picture.file;
    // A picture without a mask leaves its mask null, and the words about it out.
    if (picture.mask != nullptr)
        text += " or its alpha mask " + std::string(picture.mask);
    return text + " is missing or does not decode (a TGA or JPEG picture in the archive). Put the control "
                  "panel's pictures back (showtool new makes them), pack the show again with showtool pack, "
                  "and look it over with showtool check";
}
} // namespace ui
