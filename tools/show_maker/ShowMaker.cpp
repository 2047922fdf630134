#include "ShowMaker.h"

#include "ShowConfiguration.h"
#include "ShowPictures.h"
#include "TrackNotes.h"

#include "converter/Convert.h"
#include "gl3d_writer/Writer.h"
#include "stage/AddStage.h"
#include "stage/PanelImages.h"
#include "stage/SceneTextures.h"
#include "stage/StageScene.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <system_error>

namespace showmaker
{
namespace
{
namespace fs = std::filesystem;

struct Track
{
    fs::path source;
    std::string name; // as the playlist names it, beside the archive
    TrackNotes notes;
};

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// The track's name with everything from its last "." replaced, as the player forms its side files.
std::string SideFile(const std::string& track, const char* extension)
{
    return track.substr(0, track.rfind('.')) + extension;
}

// Why the track cannot be in the show, or nothing; reads its notes.
std::string Refusal(Track& track, std::set<std::string>& names)
{
    std::error_code code;
    std::string why;
    if (!fs::is_regular_file(track.source, code))
        return "there is no such file";
    if (!FitsPlaylist(track.name, why))
        return why;
    if (!names.insert(Lower(track.name)).second) // the player finds music in any letter case
        return "another music file has the same name";
    track.notes = ReadTrackNotes(track.source.string());
    if (track.notes.kind == TrackKind::Unreadable)
        return "it is neither a module nor a sound file that can be decoded";
    return "";
}

bool ReadTracks(const std::vector<std::string>& music, std::vector<Track>& tracks, std::string& error)
{
    std::set<std::string> names;
    for (const std::string& file : music)
    {
        Track track{file, fs::path(file).filename().string(), {}};
        const std::string why = Refusal(track, names);
        if (!why.empty())
        {
            error = "music " + file + ": " + why;
            return false;
        }
        tracks.push_back(std::move(track));
    }
    return true;
}

bool WriteText(const fs::path& path, const std::string& text, std::string& error)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
    out.close();
    if (!out)
        error = "can't write " + path.string();
    return static_cast<bool>(out);
}

bool WriteStage(const NewShowRequest& request, const fs::path& content, std::ostream& log, std::string& error)
{
    gl3dw::Scene scene;
    if (request.stageModel.empty())
        scene = stage::BuildStageScene(stage::StandardLayout());
    else
    {
        log << "showtool new: converting " << request.stageModel << "\n";
        converter::ConvertOptions options;
        options.texturesDir = (content / "Textures").string();
        options.lookForTextures = request.stageTextures;
        converter::ConvertResult result = converter::ConvertFile(request.stageModel, options);
        if (!result.ok)
        {
            error = result.error;
            return false;
        }
        for (const std::string& note : result.notes)
            log << "not converted: " << note << "\n";
        scene = std::move(result.scene);
        for (const std::string& line : stage::AddMissingStage(scene))
            log << "showtool new: " << line << "\n";
    }
    if (!gl3dw::SaveScene(scene, (content / "scene.kvf").string()))
    {
        error = "can't write the scene " + (content / "scene.kvf").string();
        return false;
    }
    if (!stage::WriteSceneTextures((content / "Textures").string()) ||
        !stage::WritePanelImages((content / "Textures").string()))
    {
        error = "can't write the textures in " + (content / "Textures").string();
        return false;
    }
    return true;
}

// Pictures that do not decode are skipped with a line that says so.
int WritePictures(const std::vector<std::string>& sources, const fs::path& content, std::ostream& log,
                  bool (*cancelled)())
{
    int made = 0;
    for (size_t i = 0; i < sources.size() && !cancelled(); ++i)
    {
        log << "showtool new: picture " << i + 1 << " of " << sources.size() << ": " << sources[i] << "\n";
        std::string why;
        if (MakePicture(sources[i], (content / PictureFileName(made)).string(), why))
            ++made;
        else
            log << "showtool new: skipped " << sources[i] << ": " << why << "\n";
    }
    return made;
}

bool WriteTrack(const Track& track, const std::string& title, const fs::path& folder, std::string& error)
{
    std::error_code code;
    fs::copy_file(track.source, folder / track.name, fs::copy_options::overwrite_existing, code);
    if (code)
    {
        error = "can't copy " + track.source.string() + ": " + code.message();
        return false;
    }
    const fs::path content = folder / CONTENT_FOLDER;
    if (track.name.find('.') != std::string::npos &&
        !WriteText(content / SideFile(track.name, ".txt"), NotesFileText(title, track.notes.lines), error))
        return false;
    // Only modules have sync points; an empty file is ready for lines of "order row".
    return track.notes.kind != TrackKind::Module ||
           WriteText(content / SideFile(track.name, ".sync.txt"), "", error);
}

std::string OneLine(std::string text)
{
    std::replace_if(
        text.begin(), text.end(), [](unsigned char c) { return c < 0x20; }, ' ');
    return text;
}
} // namespace

bool MakeShowFiles(const NewShowRequest& request, const std::string& showFolder, std::ostream& log,
                   bool (*cancelled)(), std::string& error)
{
    const fs::path folder = showFolder, content = folder / CONTENT_FOLDER;
    std::vector<Track> tracks;
    const PictureSourceList sources = PictureSources(request.pictures, request.pictureOrder);
    if (!sources.missing.empty())
    {
        error = "pictures " + sources.missing.front() + ": there is no such file or folder";
        return false;
    }
    for (const std::string& skipped : sources.skipped)
        log << "showtool new: skipped " << skipped << "\n";
    if (!ReadTracks(request.music, tracks, error))
        return false;
    std::error_code code;
    fs::create_directories(content / "Textures", code);
    fs::create_directories(content / "Pictures", code);
    if (code)
    {
        error = "can't make " + content.string() + ": " + code.message();
        return false;
    }
    const std::string title = OneLine(request.title);
    if (!WriteStage(request, content, log, error))
        return false;
    const int pictures = WritePictures(sources.files, content, log, cancelled);
    if (cancelled())
    {
        error = "interrupted";
        return false;
    }
    if (pictures == 0)
    {
        error = "none of the pictures given can be decoded";
        return false;
    }
    std::vector<std::string> names;
    for (const Track& track : tracks)
    {
        log << "showtool new: music " << track.name << "\n";
        if (cancelled() || !WriteTrack(track, title, folder, error))
        {
            if (cancelled())
                error = "interrupted";
            return false;
        }
        names.push_back(track.name);
    }
    return WriteText(content / "musicshow.txt", ConfigurationText(title, names, pictures), error);
}
} // namespace showmaker
