// The words for a control panel picture that cannot be loaded, shared by the player's error and
// showtool check's line, so that both say which picture, which files, why and what to do.
#pragma once
#include "ui/PanelLayout.h"

#include <string>

namespace ui
{
// "Failed to load 'NAME': FILE (or its alpha mask MASK) ..." and what the author does about it.
std::string PanelPictureFailure(const PanelPicture& picture);
} // namespace ui
