/*
 * Loads scenes by name through the virtual file system instead of from a plain path.
 * MountedArchive saves a scene into a scratch folder, mounts that folder and undoes both when it
 * goes out of scope, so it has to outlive the reader and the loaded scene.
 */
#include "FileTestSupport.h"

#include "core/VFS.h"
#include "GL3D/Mesh.h"
#include "support/ScratchDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{

namespace fs = std::filesystem;

// A folder archive holding Scenes\scene.kvf, mounted for the test's lifetime.
class MountedArchive
{
public:
    explicit MountedArchive(const gl3dw::Scene& scene)
        : m_root(support::MakeScratchDir("gl3d_file", support::ScratchOwner::PROCESS))
    {
        // SaveScene does not create missing folders, so they have to exist first.
        fs::create_directories(m_root / "Show.vfs" / "Scenes");
        m_saved = gl3dw::SaveScene(scene, (m_root / "Show.vfs" / "Scenes" / "scene.kvf").string());
        // Both calls report success as nonzero; && keeps the folder from being added when VFS_Init
        // has failed.
        m_mounted = VFS_Init() != 0 && VFS_AddResourceFile((m_root / "Show.vfs").c_str(), 1) != 0;
    }
    ~MountedArchive()
    {
        // Unmount first, so that the file system no longer refers to the folder when it is
        // deleted.
        VFS_Shutdown();
        fs::remove_all(m_root);
    }
    // A copy would shut the file system down and delete the folder a second time.
    MountedArchive(const MountedArchive&) = delete;
    MountedArchive& operator=(const MountedArchive&) = delete;

    bool Ready() const { return m_saved && m_mounted; }

private:
    fs::path m_root;
    bool m_saved = false;
    bool m_mounted = false;
};

} // namespace

TEST(GL3DFileVfs, LoadsAFileFromTheMountedArchive)
{
    gl3dw::Scene file = SceneWithMaterial();
    file.AddMesh("Box01").vertices = {{1, 2, 3}};
    MountedArchive archive(file);
    ASSERT_TRUE(archive.Ready());
    LogRecorder log;
    GL3D_File reader;
    // The file on disk is scene.kvf in a real subfolder, so the lookup has to accept a backslash
    // and ignore case. Load hands over a raw pointer that the caller must delete.
    std::unique_ptr<GL3D_SCENE> scene(reader.Load("Scenes\\SCENE.kvf", nullptr));
    ASSERT_TRUE(scene) << OnlyError(log);
    ASSERT_EQ(scene->Meshes().size(), 1u);
    EXPECT_EQ(scene->Meshes()[0]->positions, std::vector<CVector3>{CVector3(1, 2, 3)});
    EXPECT_TRUE(log.Quiet());
}

TEST(GL3DFileVfs, AMissingFileIsNamed)
{
    MountedArchive archive(SceneWithMaterial());
    ASSERT_TRUE(archive.Ready());
    LogRecorder log;
    GL3D_File reader;
    EXPECT_EQ(reader.Load("Scenes\\missing.kvf", nullptr), nullptr);
    EXPECT_EQ(OnlyError(log),
              "GL3D_File::Load(Scenes\\missing.kvf) -> No such file in the archive. The show's "
              "scene is not in its archive: put it into the folder the archive is packed from, "
              "pack it again with showtool pack, and look the show over with showtool check");
}
