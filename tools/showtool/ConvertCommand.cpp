// showtool convert: makes a GL3D scene file from a file that Assimp reads (glTF, FBX, Collada, 3DS,
// OBJ and more), copying its texture maps into a textures folder. Prints what could not be
// converted; a file that cannot be read or written ends with a message and exit code 1. With
// --add-stage the model becomes a show's stage: what the show needs and it lacks is added. Neither the
// scene nor a texture is written over the model, nor, when the scene goes into a show's content, over
// the files of the show that do not come from its scene.
#include "Commands.h"
#include "ToolCommandLine.h"

#include "converter/Convert.h"
#include "gl3d_writer/Writer.h"
#include "outputs/OutputGuard.h"
#include "platform/audio/NativePath.h"
#include "stage/AddStage.h"
#include "stage/SceneTextures.h"
#include "ui/PanelLayout.h"

#include <filesystem>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

namespace
{
struct ConvertCommandOptions
{
    std::vector<std::string> findTextures;
    std::string input;
    std::string output;
    std::string textures;
    bool addStage = false;
    bool force = false;
};

// What the show needs and the model lacks, with the textures of what was added.
bool AddStage(gl3dw::Scene& scene, const std::string& textures, std::ostream& out, std::ostream& err)
{
    for (const std::string& line : stage::AddMissingStage(scene))
        out << "showtool convert: " << line << "\n";
    std::error_code error;
    std::filesystem::create_directories(textures, error);
    if (error || !stage::WriteSceneTextures(textures))
    {
        err << "showtool convert: can't write the stage's textures in " << textures << "\n";
        return false;
    }
    return true;
}

std::filesystem::path InFolder(const std::filesystem::path& folder, const char* name)
{
    return platform::NativePath((folder / name).string().c_str());
}

// A scene written beside a musicshow.txt replaces a show's scene: the show's other files stay as they are.
void AddShowContent(outputs::OutputGuard& guard, const std::filesystem::path& content)
{
    std::error_code error;
    const std::filesystem::path configuration = InFolder(content, "musicshow.txt");
    if (!std::filesystem::is_regular_file(configuration, error))
        return;
    guard.AddInput(configuration, "the show's configuration");
    guard.AddInput(InFolder(content, "Pictures"), "the folder of the show's pictures", true);
    for (const ui::PanelPicture& picture : ui::PANEL_PICTURES)
    {
        guard.AddInput(InFolder(content, picture.file), "a picture of the show's control panel", true);
        if (picture.mask != nullptr)
            guard.AddInput(InFolder(content, picture.mask), "the mask of a control panel picture", true);
    }
}

int RunConvert(const ConvertCommandOptions& options, std::ostream& out, std::ostream& err)
{
    converter::ConvertOptions convert;
    const std::filesystem::path content = std::filesystem::absolute(options.output).parent_path();
    convert.texturesDir = options.textures.empty() ? (content / "Textures").string() : options.textures;
    convert.lookForTextures = options.findTextures;
    outputs::OutputGuard guard;
    guard.AddInput(options.input, "the model being converted");
    guard.SetForce(options.force);
    AddShowContent(guard, content);
    std::string refusal;
    if (!guard.Allows(options.output, refusal) || !guard.Allows(convert.texturesDir, refusal))
    {
        err << "showtool convert: " << refusal << "\n";
        return 1;
    }
    convert.guard = &guard;
    converter::ConvertResult result = converter::ConvertFile(options.input, convert);
    if (!result.ok)
    {
        err << "showtool convert: " << result.error << "\n";
        return 1;
    }
    tool::NoteRead(options.input + ": " + converter::SceneContents(result.scene));
    if (options.addStage && !AddStage(result.scene, convert.texturesDir, out, err))
        return 1;
    std::string why;
    if (!gl3dw::SaveScene(result.scene, options.output, &why))
    {
        err << "showtool convert: can't write " << options.output << ": " << why << "\n";
        return 1;
    }
    out << "showtool convert: wrote " << options.output << " (" << converter::SceneContents(result.scene)
        << ")\n";
    for (const std::string& note : result.notes)
        out << "not converted: " << note << "\n";
    return 0;
}
} // namespace

void AddConvertCommand(CLI::App& app, int& exitCode)
{
    auto options = std::make_shared<ConvertCommandOptions>();
    CLI::App* command =
        app.add_subcommand("convert", "Make a GL3D scene file from a 3D file that Assimp reads");
    command->add_option("MODEL", options->input, "the model: glTF, FBX, Collada, 3DS, OBJ ...")
        ->required()
        ->type_name("");
    command->add_option("SCENE", options->output, "the scene file to write (SCENE.kvf)")
        ->required()
        ->type_name("");
    command
        ->add_option("--textures", options->textures,
                     "folder for the texture maps (default: Textures beside the scene)")
        ->type_name("FOLDER");
    command
        ->add_option("--find-textures", options->findTextures,
                     "a folder where maps the model names by a path of its own or another system "
                     "(D:\\...\\wood.jpg) are looked for by their file name, after the model's folder")
        ->type_name("FOLDER");
    command->add_flag("--add-stage", options->addStage,
                      "add what the show needs and the model lacks (slide surface, fade mesh, equalizer "
                      "boxes, cameras), placed by the model's bounds");
    command->add_flag("--force", options->force, "replace SCENE and texture files that exist");
    command->callback(
        [options, &exitCode]
        {
            std::ostringstream unheard;
            exitCode = RunConvert(*options, tool::Quiet() ? unheard : std::cout, std::cerr);
        });
}
