/*
 * Makes the files of a new show in a folder: scene, textures, pictures, copied music with its side
 * files, and the configuration. MakeShowFiles first resolves pictures and music, so that a request
 * with nothing to play fails before a folder is made. It then writes the stage, the pictures and
 * the tracks, and the configuration last, because that needs the final picture count and playlist
 * names. Unusable tracks and pictures are reported through MakerNotes and skipped, while a failed
 * write stops the work with a reason in `error`. What was written before a failure is left for the
 * caller to deal with.
 */
#include "ShowMaker.h"

#include "MusicPictures.h"
#include "ShowConfiguration.h"
#include "ShowPictures.h"
#include "TrackCuts.h"
#include "TrackNotes.h"

#include "converter/Convert.h"
#include "core/SpokenNumbers.h"
#include "gl3d_writer/Writer.h"
#include "show/ShowInputs.h"
#include "stage/AddStage.h"
#include "stage/BuiltInStage.h"
#include "stage/PanelImages.h"
#include "stage/SceneTextures.h"
#include "stage/StageScene.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <system_error>

namespace showmaker
{
namespace
{
namespace fs = std::filesystem;

// One playlist entry. `source` is read from and `name` is written to; `notes` stays empty until
// Refusal has filled it.
struct Track
{
    fs::path source;
    std::string name; // as the playlist names it, beside the archive
    TrackNotes notes;
};

std::string Lower(std::string text)
{
    // The lambda takes an unsigned char because std::tolower is undefined for negative values,
    // which bytes above 0x7F can be as plain char.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// The track's name with everything from its last "." replaced, as the player forms its side files.
std::string SideFile(const std::string& track, const char* extension)
{
    // "intro.mod" with ".sync.txt" gives "intro.sync.txt". A name without a dot is kept whole, as
    // rfind then returns npos.
    return track.substr(0, track.rfind('.')) + extension;
}

// "a module (libopenmpt), 3:12.6, 4 lines of notes"
std::string Described(const TrackNotes& notes)
{
    // An unreadable track would be called a stream here, but Refusal has turned it away before it
    // is described.
    return std::string(notes.kind == TrackKind::Module ? "a module" : "a stream") + " (" + notes.decoder +
           "), " + ClockTime(notes.seconds) + ", " + Counted(notes.lines.size(), "line") + " of notes";
}

// "1024x768 as Pictures/003.jpg"
std::string Described(const PictureSize& written, int index)
{
    return std::to_string(written.width) + "x" + std::to_string(written.height) + " as " +
           PictureFileName(index);
}

// The name a track is copied by beside the archive: a double quote (which a soundFile line cannot
// hold) becomes a single one and a control character a blank, and a name that is taken already
// (the same file given twice, or two folders' "01.ogg") is numbered: "01 (2).ogg".
std::string PlaylistName(std::string name, const std::set<std::string>& taken)
{
    // Cleaned before the search for a free name, because cleaning can itself cause a clash:
    // a"b.ogg becomes a'b.ogg, which may be taken.
    std::replace(name.begin(), name.end(), '"', '\'');
    std::replace_if(
        name.begin(), name.end(), [](unsigned char c) { return c < 0x20 || c == 0x7F; }, ' ');
    const size_t dot = name.rfind('.');
    const std::string stem = name.substr(0, dot),
                      extension = dot == std::string::npos ? "" : name.substr(dot);
    // `taken` must hold lower-case names. With "song.ogg" in it, "Song.OGG" becomes "Song
    // (2).OGG"; if that is taken too, the number goes up until a name is free.
    for (int number = 2; taken.count(Lower(name)) != 0; ++number)
        name = stem + " (" + std::to_string(number) + ")" + extension;
    return name;
}

// Why the track cannot be in the show, or nothing; reads its notes.
std::string Refusal(Track& track)
{
    std::error_code code;
    std::string why;
    if (!fs::is_regular_file(track.source, code))
        return "there is no such file";
    // Checks the name as it will be written, after cleaning and numbering, since a number can push
    // it over the length limit.
    if (!FitsPlaylist(track.name, why))
        return why;
    track.notes = ReadTrackNotes(track.source.string());
    // The size is looked at after decoding has failed, just to choose the clearer message.
    if (track.notes.kind == TrackKind::Unreadable)
        return fs::file_size(track.source, code) == 0
                   ? "it is empty (0 bytes)"
                   : "it is neither a module nor a sound file that can be decoded";
    return "";
}

// The music given (files, folders, playlists) in playlist order; what cannot be played is skipped with
// its reason, and only nothing playable at all is an error.
bool ReadTracks(const std::vector<std::string>& music, std::vector<Track>& tracks, MakerNotes& notes,
                std::string& error)
{
    const ShowInputs inputs = ResolveInputs(music);
    for (const std::string& problem : inputs.problems)
        notes.Step("skipped: " + problem);
    // A show among the inputs fails the whole request; it is not skipped as an unplayable file
    // would be.
    if (inputs.kind == ShowInputs::SHOW)
    {
        error = "music " + (inputs.showFolder.empty() ? inputs.archiveName : inputs.showFolder) +
                ": it is a show, not music";
        return false;
    }
    std::set<std::string> names;              // the player finds music in any letter case
    std::map<std::string, std::string> given; // a file given again plays again by the same name
    for (const std::string& file : inputs.tracks)
    {
        std::error_code code;
        // Resolves links and ".." so that a/x.ogg and b/../a/x.ogg count as the same file. That
        // file then keeps its first name, while a different x.ogg from another folder is numbered.
        const std::string identity = fs::weakly_canonical(file, code).string();
        const auto again = given.find(identity);
        Track track{file,
                    again != given.end() ? again->second
                                         : PlaylistName(fs::path(file).filename().string(), names),
                    {}};
        const std::string why = Refusal(track);
        if (!why.empty())
        {
            notes.Step("skipped music " + file + ": " + why);
            continue;
        }
        notes.Read("music " + file + ": " + Described(track.notes));
        // Recorded for accepted tracks alone, so a skipped file does not use up a name. For a file
        // given again both insertions change nothing, yet it still gets its own playlist entry.
        names.insert(Lower(track.name));
        given.emplace(identity, track.name);
        tracks.push_back(std::move(track));
    }
    if (tracks.empty())
        error = "none of the music given can be played";
    return !tracks.empty();
}

bool WriteText(const fs::path& path, const std::string& text, std::string& error)
{
    // Binary mode keeps line ends as they are in the text. The stream is tested after close(), so
    // a write that fails while flushing is reported as well.
    std::ofstream out(path, std::ios::binary);
    out << text;
    out.close();
    if (!out)
        error = "can't write " + path.string() + ": " + std::strerror(errno);
    return static_cast<bool>(out);
}

// Expects the Textures folder to exist already. Without a stage model the scene is the built-in
// one; otherwise it is the converted model with what AddMissingStage puts in. Either way the scene
// file is saved first and the standard textures and panel images follow.
bool WriteStage(const NewShowRequest& request, const fs::path& content, MakerNotes& notes, std::string& error)
{
    gl3dw::Scene scene;
    if (request.stageModel.empty())
        scene = stage::BuildStageScene(stage::StandardLayout());
    else
    {
        notes.Step("converting " + request.stageModel);
        converter::ConvertOptions options;
        // The converter gets the same Textures folder that the scene textures and panel images are
        // written to below.
        options.texturesDir = (content / "Textures").string();
        options.lookForTextures = request.stageTextures;
        converter::ConvertResult result = converter::ConvertFile(request.stageModel, options);
        if (!result.ok)
        {
            error = result.error;
            return false;
        }
        notes.Read("stage model " + request.stageModel + ": " + converter::SceneContents(result.scene));
        for (const std::string& note : result.notes)
            notes.Step("not converted: " + note);
        scene = std::move(result.scene);
        for (const std::string& line : stage::AddMissingStage(scene))
            notes.Step(line);
    }
    std::string why;
    if (!gl3dw::SaveScene(scene, (content / "scene.kvf").string(), &why))
    {
        error = "can't write the scene " + (content / "scene.kvf").string() + ": " + why;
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
int WritePictures(const std::vector<std::string>& sources, const fs::path& content, MakerNotes& notes,
                  bool (*cancelled)())
{
    // Counts the pictures written, not the sources tried, so file numbers have no gaps: if the
    // second of three sources fails, the third gets index 1. After a cancellation the count so far
    // is returned, and the caller has to ask `cancelled` again to tell the two cases apart.
    int made = 0;
    for (size_t i = 0; i < sources.size() && !cancelled(); ++i)
    {
        notes.Step("picture " + std::to_string(i + 1) + " of " + std::to_string(sources.size()) + ": " +
                   sources[i]);
        std::string why;
        PictureSize written;
        if (MakePicture(sources[i], (content / PictureFileName(made)).string(), written, why))
        {
            notes.Read("picture " + sources[i] + ": " + Described(written, made));
            ++made;
        }
        else
            notes.Step("skipped " + sources[i] + ": " + why);
    }
    return made;
}

// Without pictures given: the cover art the music brings, else the built-in artwork.
int WriteMusicPictures(const std::vector<Track>& tracks, const fs::path& content, MakerNotes& notes,
                       std::string& error)
{
    // The original paths are used, not the copies in the show, because the cover pictures lie
    // beside the originals.
    std::vector<std::string> sources;
    for (const Track& track : tracks)
        sources.push_back(track.source.string());
    int made = 0;
    // Yields at most one picture per music folder. Art that cannot be made into a picture is
    // skipped without using up an index.
    for (const MusicPicture& music : MusicPictures(sources))
    {
        std::string from, why;
        const std::vector<uint8_t> bytes = MusicPictureBytes(music, &from);
        PictureSize written;
        if (bytes.empty())
            notes.Read("cover art of " + music.folder + ": none, in its tracks or as a cover picture");
        else if (MakePictureFromBytes(bytes, (content / PictureFileName(made)).string(), written, why))
        {
            notes.Step("picture " + std::to_string(made + 1) + ": the cover art of " + music.folder);
            notes.Read("cover art of " + music.folder + " in " + from + ": " + Described(written, made));
            ++made;
        }
        else
            notes.Step("skipped the cover art in " + from + ": " + why);
    }
    if (made > 0)
        return made;
    notes.Step("the music brings no cover art: the slide is the built-in artwork");
    PictureSize written;
    // The result is a count, so 1 stands for the artwork written as the first picture and 0 for a
    // failure.
    return MakePictureFromBytes(stage::BuiltInArtwork(), (content / PictureFileName(0)).string(), written,
                                error)
               ? 1
               : 0;
}

bool WriteTrack(const Track& track, const std::string& title, const fs::path& folder, MakerNotes& notes,
                std::set<std::string>& changed, std::string& error)
{
    std::error_code code;
    // Overwriting is needed for a track that is in the playlist twice: both entries have the same
    // name, and the second copy replaces the first.
    fs::copy_file(track.source, folder / track.name, fs::copy_options::overwrite_existing, code);
    if (code)
    {
        error = "can't copy " + track.source.string() + ": " + code.message();
        return false;
    }
    const fs::path content = folder / CONTENT_FOLDER;
    // A track without a dot in its name gets no notes file, though it still gets its sync file
    // below.
    if (track.name.find('.') != std::string::npos &&
        !WriteText(content / SideFile(track.name, ".txt"),
                   NotesFileText(title, track.notes.lines, NOTES_WIDTH, &changed), error))
        return false;
    const std::string syncFile = SideFile(track.name, ".sync.txt");
    // The cuts are made from the original file, with the kind that Refusal found when it read the
    // notes.
    const TrackCuts cuts = MakeTrackCuts(track.source.string(), track.notes.kind);
    notes.Read(track.source.string() + " for " + syncFile + ": " + cuts.madeOf);
    return WriteText(content / syncFile, cuts.text, error);
}

// Keeps the title on one line: in the configuration it stands in a // comment, which a line break
// would end. A "\r\n" becomes two blanks.
std::string OneLine(std::string text)
{
    std::replace_if(
        text.begin(), text.end(), [](unsigned char c) { return c < 0x20; }, ' ');
    return text;
}
} // namespace

// `cancelled` is called without a test, so it must not be null. It is polled between pictures and
// between tracks; one long conversion or copy is not broken off.
bool MakeShowFiles(const NewShowRequest& request, const std::string& showFolder, MakerNotes& notes,
                   bool (*cancelled)(), std::string& error)
{
    const fs::path folder = showFolder, content = folder / CONTENT_FOLDER;
    std::vector<Track> tracks;
    const PictureSourceList sources = PictureSources(request.pictures, request.pictureOrder);
    if (!sources.missing.empty())
    {
        // Reports the first missing source alone, before any music is read.
        error = "pictures " + sources.missing.front() + ": there is no such file or folder";
        return false;
    }
    for (const std::string& skipped : sources.skipped)
        notes.Step("skipped " + skipped);
    if (!ReadTracks(request.music, tracks, notes, error))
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
    if (!WriteStage(request, content, notes, error))
        return false;
    const int pictures = request.pictures.empty() ? WriteMusicPictures(tracks, content, notes, error)
                                                  : WritePictures(sources.files, content, notes, cancelled);
    // Tested before the count, because an interruption ahead of the first picture also leaves it
    // at zero.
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
    // A set, so a character that occurs in the notes of several tracks is listed once.
    std::set<std::string> changed; // characters the notes' font lacks, for one warning
    for (const Track& track : tracks)
    {
        notes.Step("music " + track.name);
        if (cancelled() || !WriteTrack(track, title, folder, notes, changed, error))
        {
            // Asked again because the branch is also taken when WriteTrack fails. If both
            // happened, "interrupted" replaces the reason that WriteTrack gave.
            if (cancelled())
                error = "interrupted";
            return false;
        }
        names.push_back(track.name);
    }
    if (!changed.empty())
    {
        std::string list;
        for (const std::string& character : changed)
            list += (list.empty() ? "" : ", ") + character;
        notes.Step("warning: the text box's font has Latin-1 only, so the notes write " + list);
    }
    return WriteText(content / "musicshow.txt", ConfigurationText(title, names, pictures), error);
}
} // namespace showmaker
