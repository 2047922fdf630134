/*
 * Checks what the reader accepts at the start of a file and how it refuses the rest. A valid image
 * is written to memory, usually spoilt in one place, and loaded; the test then looks at both the
 * returned scene and the log. The offsets used follow from the layout: a four-byte tag, two bytes
 * of version, four of header size and five zeros make 15 bytes, and the MAIN chunk starts right
 * after them. A refusal gives a null scene and one error, except for a header size that is too
 * small, which gives null and no message.
 */
#include "FileTestSupport.h"
#include "support/Messages.h"

#include "gl3d_writer/ChunkWriter.h"

#include <gtest/gtest.h>

TEST(GL3DFileHeader, VersionMagicAndHeaderSize)
{
    struct Case
    {
        const char* name;
        uint16_t version;
        uint32_t headerSize;
        bool loads;
        const char* error; // null: no message at all
    };
    // The declared header size is only a threshold: from 15 up the main chunk is read at offset 15
    // whatever the number says, and below 15 nothing is loaded.
    const Case cases[] = {
        {"current version", 0x0500, 15, true, nullptr},
        {"header size 1000 still reads the main chunk at 15", 0x0500, 1000, true, nullptr},
        {"header size 14 gives no scene", 0x0500, 14, false, nullptr},
        {"header size 0 gives no scene", 0x0500, 0, false, nullptr},
        {"older version", 0x0400, 15, false, "Magic or version mismatched in GL3DFILE( test.kvf )"},
        {"byte-swapped version", 0x0005, 15, false, "Magic or version mismatched in GL3DFILE( test.kvf )"},
    };
    for (const Case& c : cases)
    {
        // Made anew for each case, so that messages of an earlier row do not count in this one.
        LogRecorder log;
        gl3dw::Scene scene = SceneWithMaterial();
        scene.version = c.version;
        scene.headerSize = c.headerSize;
        const auto loaded = LoadScene(scene);
        EXPECT_EQ(loaded != nullptr, c.loads) << c.name;
        if (c.error)
        {
            EXPECT_THAT(OnlyError(log), support::SaysFirst(c.error)) << c.name;
        }
        else
        {
            EXPECT_TRUE(log.Quiet()) << c.name << ": " << OnlyError(log);
        }
        if (loaded)
        {
            EXPECT_EQ(loaded->Materials().size(), 1u) << c.name;
        }
    }
}

TEST(GL3DFileHeader, BadMagicIsRefused)
{
    LogRecorder log;
    std::vector<uint8_t> bytes = gl3dw::WriteScene(SceneWithMaterial());
    bytes[0] = 'X';
    EXPECT_EQ(LoadBytes(bytes), nullptr);
    EXPECT_THAT(OnlyError(log), support::SaysFirst("Magic or version mismatched in GL3DFILE( test.kvf )"));
}

TEST(GL3DFileHeader, FirstChunkMustBeMain)
{
    LogRecorder log;
    std::vector<uint8_t> bytes = gl3dw::WriteScene(SceneWithMaterial());
    // Byte 15 is the first letter of the main chunk's tag, which now reads "NAIN".
    bytes[15] = 'N';
    EXPECT_EQ(LoadBytes(bytes), nullptr);
    EXPECT_THAT(OnlyError(log), support::SaysFirst("Incorrect main chunk tag , GL3DFILE(test.kvf)"));
}

TEST(GL3DFileHeader, FilesTooShortForTheirHeaderOrMainChunkAreRefused)
{
    const std::vector<uint8_t> full = gl3dw::WriteScene(SceneWithMaterial());
    // Six bytes hold a correct tag and version, so that case shows the length is refused even when
    // what is there is valid.
    for (size_t size : {size_t{0}, size_t{6}, size_t{14}})
    {
        LogRecorder log;
        EXPECT_EQ(LoadBytes(std::vector<uint8_t>(full.begin(), full.begin() + static_cast<long>(size))),
                  nullptr);
        EXPECT_NE(OnlyError(log).find("GL3D_File::Load(test.kvf) -> "), std::string::npos) << size;
        EXPECT_NE(OnlyError(log).find("fewer than its 15-byte header"), std::string::npos) << size;
    }
    // At 15 bytes the header is whole and no chunk follows; at 18 only "MAI" is there. Neither
    // makes a full tag, so both end in the tag error, not the length error.
    for (size_t size : {size_t{15}, size_t{18}})
    {
        LogRecorder log;
        EXPECT_EQ(LoadBytes(std::vector<uint8_t>(full.begin(), full.begin() + static_cast<long>(size))),
                  nullptr);
        EXPECT_THAT(OnlyError(log), support::SaysFirst("Incorrect main chunk tag , GL3DFILE(test.kvf)"))
            << size;
    }
}

TEST(GL3DFileHeader, MainChunkSizePastTheFileIsRefused)
{
    LogRecorder log;
    std::vector<uint8_t> bytes = gl3dw::WriteScene(SceneWithMaterial());
    // The size stored in MAIN now ends one byte past the data.
    bytes.pop_back();
    EXPECT_EQ(LoadBytes(bytes), nullptr);
    EXPECT_NE(OnlyError(log).find("Chunk \"MAIN\" at offset 15: size"), std::string::npos) << OnlyError(log);
}

TEST(GL3DFileHeader, MaterialLibraryIsRequired)
{
    LogRecorder log;
    // Built without SceneWithMaterial; the camera shows that other content does not make up for
    // the missing library.
    gl3dw::Scene scene;
    scene.AddCamera("C");
    EXPECT_EQ(LoadScene(scene), nullptr);
    EXPECT_NE(OnlyError(log).find("the scene has no material library"), std::string::npos) << OnlyError(log);
}

TEST(GL3DFileHeader, ABitmapChunkIsRefusedWithItsOffset)
{
    LogRecorder log;
    const std::vector<uint8_t> bytes = RawFile(
        [](gl3dw::ChunkWriter& out)
        {
            const size_t library = out.BeginChunk("MTLS");
            // The inner call runs first and opens the chunk, the outer one closes it at once: an
            // empty BITM, so the tag alone brings the refusal. It must be closed before the
            // library around it.
            out.EndChunk(out.BeginChunk("BITM"));
            out.EndChunk(library);
        });
    EXPECT_EQ(LoadBytes(bytes), nullptr);
    EXPECT_NE(OnlyError(log).find("Chunk \"BITM\" at offset"), std::string::npos) << OnlyError(log);
    EXPECT_NE(OnlyError(log).find("embedded bitmaps are not read"), std::string::npos) << OnlyError(log);
}

TEST(GL3DFileHeader, ReadsIntoAGivenScene)
{
    LogRecorder log;
    GL3D_SCENE scene;
    const std::vector<uint8_t> bytes = gl3dw::WriteScene(SceneWithMaterial());
    GL3D_File reader;
    // Calls the reader directly because LoadBytes passes no scene and would hand the result to a
    // unique_ptr, which must not delete this one on the stack.
    EXPECT_EQ(reader.LoadFromMemory(TEST_FILE, bytes.data(), bytes.size(), &scene), &scene);
    GL3D_File second;
    EXPECT_EQ(second.LoadFromMemory(TEST_FILE, bytes.data(), bytes.size(), &scene), &scene);
    // Both loads bring a material named "Default", and the two are kept side by side: 1 + 1 = 2.
    EXPECT_EQ(scene.Materials().size(), 2u) << "a second load adds to the scene";
    EXPECT_TRUE(log.Quiet());
}

TEST(GL3DFileHeaderDeath, ErrorsEndTheProcess)
{
    std::vector<uint8_t> bytes = gl3dw::WriteScene(SceneWithMaterial());
    // Byte 5 is the second of the two version bytes, after the four of the tag.
    bytes[5] = 4;
    // EXPECT_EXIT runs this in a child process, so the sink set here does not touch the log of the
    // other tests. LogRecorder would not do, as it makes errors return. The text has to be echoed
    // because the pattern is matched against the child's stderr.
    const auto load = [&]
    {
        support::LogCapture sink(support::LogCapture::Texts::KEEP_AND_ECHO);
        GetLog()->SetPrimarySink(&sink);
        LoadBytes(bytes);
    };
    // The message is a regular expression here, hence the escaped parentheses.
    EXPECT_EXIT(load(), testing::ExitedWithCode(255),
                "Magic or version mismatched in GL3DFILE\\( test.kvf \\)");
}
