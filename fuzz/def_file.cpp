// The definition-file reader with the queries the program makes of it: the show configuration
// (musicshow.txt with its playlist) and a scene definition file refining materials, lights and meshes
// and attaching effects, both read through the mounted archive as the program reads them; then the
// reader's own queries on the bytes from memory.
#include "core/DefFile.h"
#include "core/VFS.h"
#include "FuzzSupport.h"
#include "GL3D/Light.h"
#include "GL3D/Material.h"
#include "GL3D/Mesh.h"
#include "GL3D/Scene.h"
#include "show/ShowConfig.h"
#include "sound/SoundSystem.h"

namespace
{
template <typename T> void Add(GL3D_SCENE& scene, const char* name)
{
    auto object = std::make_unique<T>();
    object->name = name;
    scene.Add(std::move(object));
}

void ReadShowConfig()
{
    ShowParameters parameters;
    SoundSystem sound;
    LoadConfig(parameters, sound);
}

void ReadSceneDefinitions()
{
    GL3D_SCENE scene;
    Add<GL3D_MATERIAL>(scene, "Default");
    Add<GL3D_MESH>(scene, "Box");
    Add<GL3D_LIGHT>(scene, "Lamp");
    scene.LoadShader("scene.def");
    scene.Clear();
}

void Query(const uint8_t* data, size_t size)
{
    CDefFile def;
    if (!def.LoadFromMemory(data, size))
        return;
    char word[CDefFile::VALUE_SIZE];
    CLineRange block;
    for (int n = 1; def.FindBlock("pass", &block, nullptr, n) && n < 64; ++n)
    {
        def.SetKeyRange(&block);
        while (def.NextKey("tcMod"))
        {
            for (int i = 0; i < 6; ++i)
            {
                def.GetFloat(i);
                def.GetInt(i);
                def.GetBool(i);
                def.GetWord(i, word);
                def.GetQuotedString(i, word);
                def.GetDelimited(i, word, '[', ']', sizeof word);
            }
            def.CountWords();
        }
        def.CountBlocks("pass", &block);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool mounted = []
    {
        fuzz::QuietLog();
        return VFS_Init() && VFS_AddResourceFile(fuzz::ScratchFolder().c_str(), 1);
    }();
    if (!mounted)
        __builtin_trap();
    fuzz::WriteFile(fuzz::ScratchFolder() + "/musicshow.txt", data, size);
    fuzz::WriteFile(fuzz::ScratchFolder() + "/scene.def", data, size);
    ReadShowConfig();
    ReadSceneDefinitions();
    Query(data, size);
    return 0;
}
