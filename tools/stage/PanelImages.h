// Paints the control panel's five images: the player panel and the text-box frame (each with its
// alpha mask as a separate grey file) and the atlas of highlighted buttons. The button faces sit
// where the player's hit rectangles are, so what the user sees is what the mouse hits.
#pragma once
#include "platform/vfs/StoredFile.h"

#include <string>
#include <vector>

namespace stage
{
bool WritePanelImages(const std::string& texturesFolder);
// The same five TGA files in memory, each named by its file name alone.
std::vector<platform::StoredFile> PanelImageFiles();
} // namespace stage
