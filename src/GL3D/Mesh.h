// A scene object with a place in the hierarchy: a triangle mesh or a dummy that only carries a
// transform. Holds the geometry as loaded, the work done once while the scene is prepared (smooth
// normals from smoothing groups, one group of faces per material, bounds, display lists, tangents)
// and the per-frame skinning of meshes deformed by bones. Relies on the math types, OpenGL 1.1 for
// display lists and wireframes, and the log's assertion for the two programming errors it checks.
#pragma once
#include "GL3D/ShadowDef.h"
#include "OpenGL/Matrix4.h"
#include "OpenGL/Quaternion.h"
#include "OpenGL/Vector3.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CDefFile;
struct CLineRange;
class GL3D_MATERIAL;
class GL3D_LIGHT;
struct GL3D_SKELETON;

constexpr uint8_t GL3D_NO_MATERIAL = 255;

struct GL3D_FACE
{
    uint16_t index[3] = {0, 0, 0};
    uint16_t extra = 0; // the file's fourth value, unused
};

// The faces of one mesh that share a material, as 16-bit vertex index triples.
struct GL3D_MATGROUP
{
    GL3D_MATERIAL* material = nullptr; // none for faces without material
    std::vector<uint16_t> indices;     // three per triangle
    uint32_t displayList = 0;          // 0 when none
    uint32_t triangleCount = 0;
    GL3D_MATGROUP* next = nullptr;
    GL3D_MATGROUP* previous = nullptr;
    GL3D_MATGROUP* nextDeferred = nullptr; // the renderer's per-frame list
};

struct GL3D_VERTEXWEIGHT
{
    uint32_t vertex = 0;
    float weight = 0.0f;
    CVector3 position; // the vertex in the bone's space
};

// The influences of one bone.
struct GL3D_BONEWEIGHTS
{
    std::vector<GL3D_VERTEXWEIGHT> influences;
};

// Minimum and maximum corner, centre and radius: ten floats.
struct GL3D_BOUNDS
{
    // The box around count points (count > 0) and its centre; the radius is left to the caller.
    void FitBox(const CVector3* points, uint32_t count);

    CVector3 minimum;
    CVector3 maximum;
    CVector3 centre;
    float radius = 0.0f;
};

struct GL3D_COLOUR
{
    float rgba[4] = {0.0f, 0.0f, 0.0f, 1.0f};
};

struct GL3D_TEXCOORD
{
    float u = 0.0f;
    float v = 0.0f;
};

class GL3D_MESH
{
public:
    GL3D_MESH();
    ~GL3D_MESH();
    GL3D_MESH(const GL3D_MESH&) = delete;
    GL3D_MESH& operator=(const GL3D_MESH&) = delete;

    // Reads the mesh keys of a definition block, shadow definitions included; always succeeds.
    bool LoadShader(CDefFile& parser, const CLineRange& block, char* scratch);

    void ComputeNormals();
    // Groups the faces by material in the order of first use; material number m is materials[m],
    // and 255 or a number past the list means no material.
    void BuildGroups(GL3D_MATERIAL* const* materials, uint32_t materialCount);
    void ComputeBounds();
    bool BuildDisplayLists();
    void DrawWireframe(const GL3D_MATGROUP& group, int flag) const;
    void ComputeBindPositions();
    void UpdateSkin(float ticks);
    void ComputeTangents();
    // Rebuilds the node matrix from rotation, scale and position as the keyframer does; for code that
    // changes a mesh's transform after the animation, such as the show's equalizer.
    void UpdateLocalMatrix();

    void SetShadowDefCount(uint32_t n);
    // Resolves the lights of the shadow definitions through findLight (a light by name, or none).
    void PrepareShadows(const std::function<GL3D_LIGHT*(const char*)>& findLight);

    // Base vertices: the ones that are not extra copies (never more than the vertex count).
    uint32_t BaseVertexCount() const;
    // The index a face corner stands for: an extra vertex is replaced by its source vertex.
    // Returns false for an index (or source) outside the arrays.
    bool ResolveIndex(uint32_t index, uint32_t& resolved) const;
    // True when all three corners of the face address existing vertices.
    bool FaceValid(const GL3D_FACE& face) const;

    uint8_t receiveProjectedLight = 0;
    uint8_t visible = 0;
    uint8_t receiveShadows = 0;
    uint8_t vertexLight = 0;
    uint8_t useDisplayList = 1;
    uint8_t morphing = 0;
    uint8_t autoDisplayList = 1;
    uint8_t hasTangents = 0;
    std::string name;
    uint32_t flags = 0;
    uint32_t boneSpacePositions = 0;
    uint32_t updateHidden = 0;
    uint32_t doNotSort = 0;
    uint32_t drawAfterShadow = 0;
    uint32_t dummy = 0;
    uint32_t hidden = 0;
    uint32_t castShadow = 0;
    float bumpScale = 1.0f;
    float bumpBias = 0.0f;
    std::vector<GL3D_SHADOWDEF> shadowDefs;
    std::unique_ptr<GL3D_SHADOWDEF> stencilShadow;

    uint32_t faceCount = 0;
    uint32_t vertexCount = 0;
    uint32_t extraVertexCount = 0;
    std::vector<CVector3> positions;
    std::vector<CVector3> normals;
    std::vector<GL3D_COLOUR> colours;
    std::vector<GL3D_FACE> faces;
    std::vector<GL3D_TEXCOORD> texCoords; // v already flipped
    std::vector<uint32_t> extraSources;   // source vertex of each extra vertex
    std::vector<CVector3> deformedPositions;
    std::vector<CVector3> deformedNormals;
    std::vector<CVector3> tangents;
    std::vector<CVector3> binormals;
    std::vector<CVector3> bumpColours; // the bump pass's per-vertex colours, sized with the tangents
    std::vector<std::unique_ptr<GL3D_MATGROUP>> groups; // also linked through next and previous
    const CVector3* currentPositions = nullptr;
    const CVector3* currentNormals = nullptr;
    const CMatrix4* currentMatrix = &nodeMatrix;
    std::unique_ptr<GL3D_SKELETON> skeleton;
    std::vector<GL3D_BONEWEIGHTS> boneWeights; // one per bone
    std::vector<uint32_t> smoothingGroups;     // one mask per face
    std::vector<uint8_t> faceMaterials;        // 255 = no material
    std::vector<float> depthScratch;
    GL3D_BOUNDS localBounds;
    GL3D_BOUNDS currentBounds;
    GL3D_BOUNDS viewBounds;
    float visibility = 1.0f;
    CMatrix4 modelViewMatrix = CMatrix4::Identity();
    CVector3 position{0.0f, 0.0f, 0.0f};
    CVector3 scale{1.0f, 1.0f, 1.0f};
    CQuaternion rotation = CQuaternion::Identity();
    GL3D_MATGROUP* firstDeferred = nullptr; // the renderer's per-frame list of groups drawn sorted
    GL3D_MATGROUP* lastDeferred = nullptr;
    GL3D_MESH* nextSorted = nullptr;
    CMatrix4 nodeMatrix = CMatrix4::Identity();
    CMatrix4 worldMatrix = CMatrix4::Identity();

private:
    void DeleteDisplayLists();
};
