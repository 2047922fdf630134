// Helpers of the file reader tests: a log recorder that keeps errors and warnings apart and keeps
// the process alive on errors, and loading writer scenes or raw bytes from memory.
#pragma once

#include "core/Log.h"
#include "GL3D/File.h"
#include "GL3D/Mesh.h"
#include "GL3D/Scene.h"

#include "gl3d_writer/ChunkWriter.h"
#include "gl3d_writer/Writer.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>

#include <memory>
#include <string>
#include <vector>

constexpr const char* TEST_FILE = "test.kvf";

// Both sinks of the log for the time of one test; errors return instead of ending the process.
class LogRecorder
{
public:
    std::vector<std::string> Errors() const { return m_secondary.Reports("*** ERROR"); }
    std::vector<std::string> Warnings() const { return m_secondary.Reports("*** WARNING"); }
    bool Quiet() const { return Errors().empty() && Warnings().empty(); }

private:
    support::LogCapture m_primary{support::LogCapture::Slot::PRIMARY};
    support::LogCapture m_secondary{support::LogCapture::Slot::SECONDARY};
};

inline std::unique_ptr<GL3D_SCENE> LoadBytes(const std::vector<uint8_t>& bytes)
{
    GL3D_File reader;
    return std::unique_ptr<GL3D_SCENE>(reader.LoadFromMemory(TEST_FILE, bytes.data(), bytes.size(), nullptr));
}

inline std::unique_ptr<GL3D_SCENE> LoadScene(const gl3dw::Scene& scene)
{
    return LoadBytes(gl3dw::WriteScene(scene));
}

// A scene file needs at least one material library.
inline gl3dw::Scene SceneWithMaterial()
{
    gl3dw::Scene scene;
    scene.AddMaterial("Default");
    return scene;
}

// The one error of a refused load, or a note saying there was none or several.
inline std::string OnlyError(const LogRecorder& log)
{
    if (log.Errors().size() != 1)
    {
        return "<" + std::to_string(log.Errors().size()) + " errors>";
    }
    return log.Errors()[0];
}

inline const GL3D_MESH& OnlyMesh(const GL3D_SCENE& scene)
{
    EXPECT_EQ(scene.Meshes().size(), 1u);
    return *scene.Meshes().at(0);
}

// A file with one empty material library, then `body` inside the main chunk.
inline std::vector<uint8_t> RawFile(const std::function<void(gl3dw::ChunkWriter&)>& body)
{
    gl3dw::ChunkWriter out;
    out.Tag("KVLF");
    out.U16(0x0500);
    out.U32(15);
    out.Zeros(5);
    const size_t main = out.BeginChunk("MAIN");
    out.EndChunk(out.BeginChunk("MTLS"));
    body(out);
    out.EndChunk(main);
    return out.Take();
}
