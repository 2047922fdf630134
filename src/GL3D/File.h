// The GL3D scene file reader: reads a whole file image (through the virtual file system, or handed
// over in memory) and fills a GL3D_SCENE with its materials, meshes and dummies, cameras, lights and
// keyframe nodes. Every count, size, index and string is checked against the image first: a file
// that does not fit together is refused with a message naming the file, the chunk and the fault,
// and nothing is read outside the image or written outside an array. Relies on the log (errors,
// warnings, assertions), the VFS and the scene and asset classes it fills.
#pragma once

#include "GL3D/FileChunk.h"

#include <cstdint>
#include <string>
#include <vector>

class GL3D_SCENE;
class GL3D_MESH;
class GL3D_KFNODE;
class GL3D_KFTRACK;
class GL3D_MORPHTRACK;
enum GL3D_TRACKKIND : uint32_t;

class GL3D_File
{
public:
    GL3D_File() = default;
    GL3D_File(const GL3D_File&) = delete;
    GL3D_File& operator=(const GL3D_File&) = delete;

    // Reads the file through VFS_OpenFile into `scene`, or into a new scene when it is null (made
    // only once the header and main chunk have passed; the caller owns it). Returns the scene, or
    // null when the header size is below 15. A refused file is reported through the log's Error,
    // which ends the process; with exit on error turned off (tests, fuzzing) the load stops there,
    // returns null and deletes a scene it made.
    GL3D_SCENE* Load(const char* fileName, GL3D_SCENE* scene);
    // The same from bytes in memory; `fileName` only names the file in messages. The bytes are
    // copied and kept until the reader is destroyed.
    GL3D_SCENE* LoadFromMemory(const char* fileName, const void* data, size_t size, GL3D_SCENE* scene);

    // The index-th child (from 0) of the chunk with that tag, or false. The chunk's children must
    // have passed a walk already.
    bool FindChunk(const GL3D_FileChunk& chunk, uint32_t tag, uint32_t index, GL3D_FileChunk& found) const;
    // Fills an empty track from a track chunk; false when the chunk is refused.
    bool ReadKFTrack(const GL3D_FileChunk& chunk, GL3D_KFTRACK& track, GL3D_TRACKKIND kind);

private:
    GL3D_SCENE* Parse(GL3D_SCENE* scene);
    bool ReadMain(const GL3D_FileChunk& main);
    bool ReadEnvironment(const GL3D_FileChunk& chunk);
    bool ReadMaterialLibrary(const GL3D_FileChunk& chunk);
    bool ReadMaterial(const GL3D_FileChunk& chunk);
    bool ReadObjectList(const GL3D_FileChunk& chunk);
    bool ReadCamera(const GL3D_FileChunk& chunk);
    bool ReadLight(const GL3D_FileChunk& chunk);

    // FileMesh.cpp
    bool ReadMesh(const GL3D_FileChunk& chunk, bool dummy);
    bool ReadMeshChild(const GL3D_FileChunk& chunk, GL3D_MESH& mesh);
    bool ReadVertices(const GL3D_FileChunk& chunk, GL3D_MESH& mesh);
    bool ReadExtraVertices(const GL3D_FileChunk& chunk, GL3D_MESH& mesh);
    bool ReadColours(const GL3D_FileChunk& chunk, GL3D_MESH& mesh);
    bool ReadNormals(const GL3D_FileChunk& chunk, GL3D_MESH& mesh);
    bool ReadFaces(const GL3D_FileChunk& chunk, GL3D_MESH& mesh);
    bool ReadSmoothingGroups(const GL3D_FileChunk& chunk, GL3D_MESH& mesh);
    bool ReadTexCoords(const GL3D_FileChunk& chunk, GL3D_MESH& mesh);
    bool ReadFaceMaterials(const GL3D_FileChunk& chunk, GL3D_MESH& mesh);
    // Reads `count` records of `recordSize` bytes into `items` (resized to the count) through
    // readItem, or refuses a count that runs past the chunk.
    template <typename T, typename ReadItem>
    bool ReadRecords(GL3D_FileCursor& in, const GL3D_FileChunk& chunk, const GL3D_MESH& mesh, uint32_t count,
                     uint32_t recordSize, const char* what, std::vector<T>& items, ReadItem readItem);

    // FileSkin.cpp
    bool ReadSkeleton(const GL3D_FileChunk& chunk, GL3D_MESH& mesh);
    bool ReadBone(GL3D_FileCursor& in, const GL3D_FileChunk& chunk, GL3D_MESH& mesh, uint32_t index);
    bool ReadBoneWeights(const GL3D_FileChunk& chunk, GL3D_MESH& mesh);

    // FileAnimation.cpp
    bool ReadAnimation(const GL3D_FileChunk& chunk);
    bool ReadNode(const GL3D_FileChunk& chunk);
    bool ReadNodeChild(const GL3D_FileChunk& chunk, GL3D_KFNODE& node);
    bool ReadMorphTrack(const GL3D_FileChunk& chunk, GL3D_MORPHTRACK& track);

    // Walks the children of `chunk` from `first`, calling read(child) for each; false when a child
    // is malformed (reported here) or read refuses it.
    template <typename Read> bool ForEachChild(const GL3D_FileChunk& chunk, uint32_t first, Read read);
    // Reports a refused file: "GL3D_File::Load(file) -> Chunk "TAG" at offset N: what".
    bool Refuse(const GL3D_FileChunk& chunk, const char* format, ...) __attribute__((format(printf, 3, 4)));
    bool RefuseIfShort(const GL3D_FileCursor& in, const GL3D_FileChunk& chunk, const char* what);

    std::string m_fileName;
    std::vector<uint8_t> m_image;
    GL3D_SCENE* m_scene = nullptr;
};

template <typename Read> bool GL3D_File::ForEachChild(const GL3D_FileChunk& chunk, uint32_t first, Read read)
{
    GL3D_ChunkWalker walker(chunk, first);
    GL3D_FileChunk child;
    while (walker.Next(child))
    {
        if (!read(child))
        {
            return false;
        }
    }
    if (walker.Failed())
    {
        const GL3D_FileChunk& bad = walker.Bad();
        return Refuse(bad, "size %u does not fit inside its parent chunk (%u bytes at offset %u)", bad.size,
                      chunk.size, chunk.offset);
    }
    return true;
}
