// Makes everything of a new show but its archive, in a folder of its own: beside the archive-to-be the
// music files, and in "content" what the archive holds (musicshow.txt, the stage scene and its
// textures, the control panel's images, the pictures, each track's notes and its sync file, which
// cuts the camera every few bars: see TrackCuts.h). The stage is the standard one, or the author's model with what the show needs added.
// Progress and what was added go to `log`; a failure gives its reason and leaves the folder to the
// caller to remove.
#pragma once
#include "ShowPictures.h"

#include <ostream>
#include <string>
#include <vector>

namespace showmaker
{
struct NewShowRequest
{
    std::vector<std::string> music;
    std::vector<std::string> pictures; // files or folders
    PictureOrder pictureOrder = PictureOrder::Name;
    std::string title;
    std::string stageModel;                 // empty: the standard stage
    std::vector<std::string> stageTextures; // where its maps are looked for after the model's folder
};

// The folder below the show holding what the archive is packed from.
constexpr const char* CONTENT_FOLDER = "content";

// `cancelled` is asked between steps; when it says true the work stops with the reason "interrupted".
bool MakeShowFiles(const NewShowRequest& request, const std::string& folder, std::ostream& log,
                   bool (*cancelled)(), std::string& error);
} // namespace showmaker
