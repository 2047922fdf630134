// Scene fixtures for the scene, keyframer and definition-file tests: builds GL3D files with the
// project's writer, puts them in a folder mounted in the virtual file system, and loads them into a
// scene without a display (no display lists). Also silences message boxes: fatal errors then reach
// standard error only, where death tests read them.
#pragma once
#include "core/VFS.h"
#include "GL3D/Scene.h"
#include "gl3d_writer/Writer.h"
#include "platform/message_box/MessageBox.h"
#include "support/BoxAnswers.h"
#include "support/ScratchDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace fixture
{
// The folder mounted for all fixtures of one test process, made and mounted once, removed at exit.
inline const std::filesystem::path& Folder()
{
    static const std::filesystem::path folder = []
    {
        static support::BoxAnswers quiet;
        platform::SetMessageBoxResponder(&quiet);
        std::filesystem::path path =
            support::MakeScratchDir("scene_fixtures", support::ScratchOwner::PROCESS);
        VFS_Init();
        VFS_AddResourceFile(path.c_str(), 1);
        return path;
    }();
    return folder;
}

inline void WriteText(const std::string& name, const std::string& text)
{
    std::ofstream(Folder() / name, std::ios::binary) << text;
}

inline void WriteScene(const std::string& name, const gl3dw::Scene& scene)
{
    ASSERT_TRUE(gl3dw::SaveScene(scene, (Folder() / name).string()));
}

// Loads the file into the scene as the application does, minus display lists.
inline int32_t Load(GL3D_SCENE& scene, const gl3dw::Scene& file, const char* definition = nullptr,
                    const std::string& name = "fixture.kvf")
{
    WriteScene(name, file);
    scene.displayLists = 0;
    return scene.Load(name.c_str(), definition);
}

inline gl3dw::Scene WithMaterial()
{
    gl3dw::Scene scene;
    scene.AddMaterial("Default");
    return scene;
}

// One triangle around the origin, so that the mesh has geometry, bounds and a material group.
inline gl3dw::Mesh& AddTriangle(gl3dw::Scene& scene, const char* name)
{
    gl3dw::Mesh& mesh = scene.AddMesh(name);
    mesh.vertices = {{-1, -1, 0}, {1, -1, 0}, {0, 1, 0}};
    mesh.faces = {{0, 1, 2, 0}};
    return mesh;
}

// Tracks with zero tangents and no ease: between two keys the value follows 3u^2 - 2u^3.
template <typename Value>
gl3dw::Track KeyedTrack(const char* tag, const std::vector<std::pair<int32_t, Value>>& keys,
                        Value gl3dw::Key::*field)
{
    gl3dw::Track track;
    track.tag = tag;
    for (const auto& [time, value] : keys)
    {
        gl3dw::Key key;
        key.time = time;
        key.*field = value;
        track.keys.push_back(key);
    }
    return track;
}

inline gl3dw::Track VectorTrack(const char* tag, std::vector<std::pair<int32_t, gl3dw::Vec3>> keys)
{
    return KeyedTrack(tag, keys, &gl3dw::Key::vector);
}

inline gl3dw::Track FloatTrack(const char* tag, std::vector<std::pair<int32_t, float>> keys)
{
    return KeyedTrack(tag, keys, &gl3dw::Key::value);
}

inline gl3dw::Track RotationKey(gl3dw::Quat rotation)
{
    gl3dw::Track track;
    track.tag = "ROTT";
    gl3dw::Key key;
    key.rotation = key.rotationIn = key.rotationOut = rotation;
    track.keys.push_back(key);
    return track;
}

inline float Hermite(float u)
{
    return 3 * u * u - 2 * u * u * u;
}
} // namespace fixture
