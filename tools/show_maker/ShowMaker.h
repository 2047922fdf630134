// Makes everything of a new show but its archive, in a folder of its own: beside the archive-to-be the
// music files, and in "content" what the archive holds (musicshow.txt, the stage scene and its
// textures, the control panel's images, the pictures, each track's notes and its sync file, which
// cuts the camera every few bars: see TrackCuts.h). The stage is the standard one, or the author's
// model with what the show needs added. Each step, what was skipped or added, and what each step read
// are told to `notes` (MakerNotes.h); a failure gives its reason and leaves the folder to the caller
// to remove.
#pragma once
#include "MakerNotes.h"
#include "ShowPictures.h"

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
bool MakeShowFiles(const NewShowRequest& request, const std::string& folder, MakerNotes& notes,
                   bool (*cancelled)(), std::string& error);
} // namespace showmaker
