// showtool new: makes a complete show from music and pictures, ready to run with
// "musicshow FOLDER": the standard stage (or the author's model made a stage), the control panel,
// the pictures made ready, each track's notes from its own metadata, empty sync files, the
// configuration with the playlist in the order given, and the packed archive with the music beside
// it. The show is built beside FOLDER and takes its name only when it is complete.
#include "Commands.h"
#include "ToolCommandLine.h"

#include "show_maker/MadeFolder.h"
#include "show_maker/ShowMaker.h"
#include "show_maker/StagingFolder.h"

#include <algorithm>
#include <cctype>
#include <iostream>
#include <map>
#include <memory>

namespace
{
struct NewOptions
{
    std::string folder;
    showmaker::NewShowRequest request;
    bool force = false;
};

constexpr int INTERRUPTED_EXIT = 130; // as a shell reports a command ended by SIGINT

// The show maker's words, spoken as the tool's verbosity asks: its steps unless -q, what it read with -v.
class ToolNotes : public showmaker::MakerNotes
{
public:
    void Step(const std::string& line) override
    {
        if (!tool::Quiet())
            std::cerr << "showtool new: " << line << "\n";
    }
    void Read(const std::string& what) override { tool::NoteRead(what); }
};

int Fail(const std::string& why)
{
    std::cerr << "showtool new: " << why << "\n";
    return showmaker::StagingFolder::Interrupted() ? INTERRUPTED_EXIT : 1;
}

// "name" or "date", in any letter case, made the order's number for the parser.
std::string PictureOrderNamed(std::string& value)
{
    static const std::map<std::string, showmaker::PictureOrder> ORDERS{
        {"name", showmaker::PictureOrder::Name}, {"date", showmaker::PictureOrder::Date}};
    std::string lower = value;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const auto order = ORDERS.find(lower);
    if (order == ORDERS.end())
        return "'" + value + "' is not an order: give name or date";
    value = std::to_string(static_cast<int>(order->second));
    return "";
}

std::vector<std::string> Inputs(const showmaker::NewShowRequest& request)
{
    std::vector<std::string> inputs = request.music;
    inputs.insert(inputs.end(), request.pictures.begin(), request.pictures.end());
    if (!request.stageModel.empty())
        inputs.push_back(request.stageModel);
    inputs.insert(inputs.end(), request.stageTextures.begin(), request.stageTextures.end());
    return inputs;
}

int RunNew(const NewOptions& options)
{
    std::string error;
    if (options.force && !showmaker::MayReplaceMadeFolder(options.folder, Inputs(options.request), error))
        return Fail(error);
    std::unique_ptr<showmaker::StagingFolder> staging =
        showmaker::StagingFolder::Create(options.folder, options.force, error);
    if (!staging)
        return Fail(error);
    const std::string built = staging->Path().string();
    ToolNotes notes;
    if (!showmaker::MakeShowFiles(options.request, built, notes, showmaker::StagingFolder::Interrupted,
                                  error))
        return Fail(error);
    notes.Step("packing the archive");
    if (PackFolder(built + "/" + showmaker::CONTENT_FOLDER, built + "/Brisalta.vfs", false) != 0)
        return Fail("the archive could not be packed");
    if (showmaker::StagingFolder::Interrupted())
        return Fail("interrupted");
    if (!showmaker::MarkMadeFolder(built, error) || !staging->Commit(error))
        return Fail(error);
    if (!tool::Quiet())
        std::cout << "showtool new: the show is ready: musicshow " << options.folder << "\n";
    return 0;
}
} // namespace

void AddNewCommand(CLI::App& app, int& exitCode)
{
    auto options = std::make_shared<NewOptions>();
    CLI::App* command = app.add_subcommand(
        "new", "Make a complete show from music files and pictures, ready to run with 'musicshow FOLDER'");
    command
        ->add_option("SHOW-FOLDER", options->folder, "the show's folder (made; must be empty unless --force)")
        ->required()
        ->type_name("");
    command
        ->add_option("--music", options->request.music,
                     "music in playlist order: modules or sound files, folders of them (with their "
                     "sub-folders, as a file manager lists them) or M3U, M3U8 and PLS playlists")
        ->required()
        ->type_name("FILE");
    command
        ->add_option("--pictures", options->request.pictures,
                     "pictures (JPEG, PNG, TGA, WebP, HEIC, AVIF), or folders of them and their sub-folders, "
                     "in slide-show order (without: the music's cover art, else the built-in artwork)")
        ->type_name("FILE");
    command
        ->add_option("--order", options->request.pictureOrder,
                     "the pictures' order: name (as given, folders as a file manager lists them) or date "
                     "(all of them as they were taken, by the EXIF date)")
        ->transform(CLI::Validator(PictureOrderNamed, ""))
        ->type_name("ORDER");
    command
        ->add_option("--title", options->request.title, "the show's title, at the top of every track's notes")
        ->type_name("TITLE");
    command
        ->add_option("--stage", options->request.stageModel,
                     "a 3D model (glTF, FBX, Collada, 3DS, OBJ ...) to use as the stage; what the show "
                     "needs and it lacks is added")
        ->type_name("MODEL");
    command
        ->add_option(
            "--textures", options->request.stageTextures,
            "a folder where the stage model's maps are looked for by their file name, when the model "
            "names them by a path of another system (D:\\...\\wood.jpg) or one not here")
        ->type_name("FOLDER");
    command->add_flag("--force", options->force,
                      "replace the show an earlier 'showtool new' made in SHOW-FOLDER, when it holds nothing "
                      "else and none of the inputs");
    command->callback([options, &exitCode] { exitCode = RunNew(*options); });
}
