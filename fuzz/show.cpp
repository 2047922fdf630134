// A whole show as the player reads it before it draws: the bytes are a ZIP archive, mounted; its
// musicshow.txt goes through LoadConfig into the parameters and the playlist; every track's sync file
// and notes are parsed; the scene is loaded and searched for the show's objects; the listed pictures,
// the panel images and the scene's textures are decoded with their masks as the show decodes them.
// Tracks themselves are played only when they name a file of the archive's scratch folder, so that a
// fuzzed playlist never roams the machine's disk.
#include "core/VFS.h"
#include "FuzzSupport.h"
#include "GL3D/File.h"
#include "GL3D/Material.h"
#include "GL3D/Scene.h"
#include "OpenGL/Texture.h"
#include "platform/image/Picture.h"
#include "show/PictureList.h"
#include "show/ShowConfig.h"
#include "show/ShowObjects.h"
#include "show/TrackNotes.h"
#include "sound/SoundSystem.h"
#include "sound/SyncFile.h"
#include "ui/PanelLayout.h"
#include "ui/TextLines.h"

#include <string>
#include <unistd.h>

namespace
{
constexpr uint32_t TEXTURE_SIZE = 1024;
constexpr int PICTURE_SIDE = 512;

void ReadText(const std::string& name, bool sync)
{
    IFileStream* file = VFS_OpenFile(name.c_str(), 1);
    if (file == nullptr)
        return;
    const char* text = static_cast<const char*>(file->data());
    if (sync)
        ParseSyncFile(text, file->size());
    else
        ui::SplitTextLines(text, file->size());
    VFS_CloseFile(file);
}

void ReadPlaylist(SoundSystem& sound)
{
    for (uint32_t i = 0; i < sound.GetTrackCount(); ++i)
    {
        const std::string& track = sound.GetTrack(i).fileName;
        ReadText(SyncFileName(track.c_str()), true);
        if (const std::optional<std::string> notes = TrackNotesName(track.c_str()))
            ReadText(*notes, false);
        if (!track.empty() && track[0] != '/' && track.find("..") == std::string::npos)
            sound.LoadMusic(i);
    }
}

void Decode(const char* file, const char* mask)
{
    IOpenGLTexture texture;
    texture.Prepare(file, mask, GL_RGB8, 0, false, TEXTURE_SIZE, {});
}

void ReadScene()
{
    GL3D_SCENE scene;
    scene.SetTextureFolder("Textures");
    GL3D_File reader;
    if (reader.Load("scene.kvf", &scene) == nullptr)
        return;
    ShowSceneObjects objects;
    FindShowObjects(scene, objects);
    for (const GL3D_MATERIAL* material : scene.Materials())
        for (const auto& pass : material->passes)
            if (pass->BaseTextureName() != nullptr)
                Decode(pass->BaseTextureName(), pass->OpacityTextureName());
}

void ReadPictures(const ShowParameters& parameters)
{
    for (const std::string& name : ListPictureNames(parameters.numSlidePics))
    {
        IFileStream* file = VFS_OpenFile(name.c_str(), 1);
        if (file == nullptr)
            continue;
        platform::Picture picture;
        platform::DecodePicture(file->data(), file->size(), PICTURE_SIDE, picture);
        VFS_CloseFile(file);
    }
    for (const ui::PanelPicture& image : ui::PANEL_PICTURES)
        Decode(image.file, image.mask);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::QuietLog();
    const std::string zip = fuzz::ScratchFolder() + "/show.zip";
    fuzz::WriteFile(zip, data, size);
    if (chdir(fuzz::ScratchFolder().c_str()) != 0)
        return 0;
    VFS_Init();
    if (VFS_AddResourceFile(zip.c_str(), 1))
    {
        ShowParameters parameters;
        SoundSystem sound;
        LoadConfig(parameters, sound);
        ReadPlaylist(sound);
        ReadScene();
        ReadPictures(parameters);
    }
    VFS_Shutdown();
    return 0;
}
