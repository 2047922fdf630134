/*
 * Turns a scene file's bytes into a filled scene. Both entry points store the name and a copy of
 * the bytes in the reader, then hand over to one parser that checks the header, finds the main
 * chunk and passes it on to the chunk readers. Chunk views point into the stored bytes, so those
 * must not change while a read is under way. A failure travels up as false and ends as a null
 * scene.
 */
#include "GL3D/File.h"
#include "core/Advice.h"

#include "core/Log.h"
#include "core/VFS.h"
#include "GL3D/Scene.h"

#include <cstdarg>
#include <cstring>
#include <memory>

GL3D_SCENE* GL3D_File::Load(const char* fileName, GL3D_SCENE* scene)
{
    m_fileName = fileName ? fileName : "";
    IFileStream* stream = VFS_OpenFile(m_fileName.c_str(), 1);
    if (!stream)
    {
        GetLog()->Error("GL3D_File::Load(%s) -> %s", m_fileName.c_str(),
                        !VFS_LastProblem().empty() ? VFS_LastProblem().c_str()
                        : VFS_FileExists(m_fileName.c_str())
                            ? "The archive lists the file but it cannot be read "
                              "from it (a damaged archive)"
                            : "No such file in the archive. The show's scene is not in its archive: put "
                              "it into the folder the archive is packed from, pack it again with showtool "
                              "pack, and look the show over with showtool check");
        return nullptr;
    }
    m_image.assign(stream->size(), 0);
    stream->read(m_image.data(), static_cast<unsigned>(m_image.size()));
    VFS_CloseFile(stream);
    return Parse(scene);
}

GL3D_SCENE* GL3D_File::LoadFromMemory(const char* fileName, const void* data, size_t size, GL3D_SCENE* scene)
{
    m_fileName = fileName ? fileName : "";
    const auto* bytes = static_cast<const uint8_t*>(data);
    // Null data gives an empty image whatever size says, and Parse then refuses it as shorter than
    // the header.
    m_image.assign(bytes, bytes ? bytes + size : bytes);
    return Parse(scene);
}

// The result is false on every path, so a reader can report and fail in one return statement. A
// longer message is cut to 1023 characters.
bool GL3D_File::Refuse(const GL3D_FileChunk& chunk, const char* format, ...)
{
    char what[1024];
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(what, sizeof(what), format, arguments);
    va_end(arguments);
    char tag[5];
    chunk.TagText(tag);
    GetLog()->Error("GL3D_File::Load(%s) -> Chunk \"%s\" at offset %u: %s. %s", m_fileName.c_str(), tag,
                    chunk.offset, what, advice::SCENE_FILE);
    return false;
}

bool GL3D_File::RefuseIfShort(const GL3D_FileCursor& in, const GL3D_FileChunk& chunk, const char* what)
{
    return in.Ok() || Refuse(chunk, "%s runs past the end of the chunk", what);
}

GL3D_SCENE* GL3D_File::Parse(GL3D_SCENE* scene)
{
    // The whole file is wrapped as a chunk with tag 0 at offset 0, so the cursor and walker can
    // work on it. The cast can cut a huge size short, so the next test must come before the view
    // is read.
    const GL3D_FileChunk image{0, 0, static_cast<uint32_t>(m_image.size()), m_image.data()};
    if (m_image.size() > UINT32_MAX - GL3D_Format::HEADER_SIZE)
    {
        Refuse(image, "the file is larger than a GL3D file can be");
        return nullptr;
    }
    GL3D_FileCursor header(image, 0);
    const uint32_t magic = header.U32();
    const uint16_t version = header.U16();
    const uint32_t headerSize = header.U32();
    // The fields above may already have run past a short file, which yields zeros. Testing the
    // length before the magic reports such a file as too short rather than as the wrong format.
    if (m_image.size() < GL3D_Format::HEADER_SIZE)
    {
        Refuse(image, "the file has %u bytes, fewer than its %u-byte header", image.size,
               GL3D_Format::HEADER_SIZE);
        return nullptr;
    }
    if (magic != GL3D_Format::MAGIC.Value() || version != GL3D_Format::VERSION)
    {
        GetLog()->Error("Magic or version mismatched in GL3DFILE( %s ): it is no scene file of version 5. %s",
                        m_fileName.c_str(), advice::SCENE_FILE);
        return nullptr;
    }
    if (headerSize < GL3D_Format::HEADER_SIZE)
    {
        return nullptr;
    }
    GL3D_ChunkWalker walker(image, GL3D_Format::HEADER_SIZE);
    GL3D_FileChunk main;
    const bool mainFits = walker.Next(main);
    // The tag is judged before the fit, so a file that starts with another chunk is reported as no
    // scene even if its size is wrong too.
    if (walker.Bad().tag != GL3D_Format::MAIN.Value())
    {
        GetLog()->Error("Incorrect main chunk tag , GL3DFILE(%s): the file does not begin with a scene. %s",
                        m_fileName.c_str(), advice::SCENE_FILE);
        return nullptr;
    }
    if (!mainFits)
    {
        Refuse(walker.Bad(), "size %u does not fit inside the file (%u bytes)", walker.Bad().size,
               image.size);
        return nullptr;
    }
    // Owns only a scene made here, so a failed read deletes that one. A scene passed in by the
    // caller is kept, with whatever was read into it before the failure.
    std::unique_ptr<GL3D_SCENE> created(scene ? nullptr : new GL3D_SCENE);
    m_scene = scene ? scene : created.get();
    if (!ReadMain(main))
    {
        return nullptr;
    }
    created.release();
    return m_scene;
}

bool GL3D_File::FindChunk(const GL3D_FileChunk& chunk, uint32_t tag, uint32_t index,
                          GL3D_FileChunk& found) const
{
    GL3D_ChunkWalker walker(chunk, 8);
    while (walker.Next(found))
    {
        // The index drops only on a matching tag. With index 1 and children MTLS, OBJS, MTLS, the
        // first match lowers it to 0 and the third child is returned.
        if (found.tag == tag && index-- == 0)
        {
            return true;
        }
    }
    return false;
}

bool GL3D_File::ReadMain(const GL3D_FileChunk& main)
{
    // This pass reads nothing; it proves that the direct children fit, which FindChunk needs
    // because it cannot tell a broken walk from a missing chunk.
    if (!ForEachChild(main, 8, [](const GL3D_FileChunk&) { return true; }))
    {
        return false;
    }
    GL3D_FileChunk found;
    if (FindChunk(main, GL3D_Format::ENVIRONMENT.Value(), 0, found) && !ReadEnvironment(found))
    {
        return false;
    }
    if (!FindChunk(main, GL3D_Format::MATERIAL_LIBRARY.Value(), 0, found))
    {
        return Refuse(main, "the scene has no material library (chunk \"MTLS\")");
    }
    const auto each = [&](uint32_t tag, bool (GL3D_File::*read)(const GL3D_FileChunk&))
    {
        return ForEachChild(
            main, 8, [&](const GL3D_FileChunk& child) { return child.tag != tag || (this->*read)(child); });
    };
    // Each call walks all children again, so materials come before objects and objects before
    // animation whatever their order in the file. Repeated chunks of one tag are all read.
    return each(GL3D_Format::MATERIAL_LIBRARY.Value(), &GL3D_File::ReadMaterialLibrary) &&
           each(GL3D_Format::OBJECT_LIST.Value(), &GL3D_File::ReadObjectList) &&
           each(GL3D_Format::ANIMATION.Value(), &GL3D_File::ReadAnimation);
}
