// The writer's own in-memory scene: plain structs that mirror what a GL3D file can carry
// (environment, materials with maps, meshes and dummies, skeletons, cameras, lights and keyframe
// animation). It knows nothing of the engine; values are stored as the file stores them, so a
// quaternion is x, y, z, w and texture v is not flipped.
#pragma once

#include "GL3D/FileFormat.h"

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace gl3dw
{

struct Vec2
{
    float u = 0, v = 0;
};

struct Vec3
{
    float x = 0, y = 0, z = 0;
};

// Stored x, y, z, w, as in the file.
struct Quat
{
    float x = 0, y = 0, z = 0, w = 1;
};

// Four rows of three floats: the X, Y and Z axis rows and the translation row.
struct Matrix43
{
    float m[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
};

struct Rgb8
{
    uint8_t r = 0, g = 0, b = 0;
};

struct Environment
{
    Vec3 unused;
    Vec3 ambient;
};

struct Material
{
    std::string name;
    uint32_t flags = 0;            // bit 0 two-sided, bit 1 wireframe
    uint32_t transparencyType = 0; // GL3D_Format::TRANSPARENCY_ADDITIVE is additive
    Vec3 ambient{1, 1, 1};
    Vec3 diffuse{0.8f, 0.8f, 0.8f};
    Vec3 specular;
    Vec3 emission;
    float transparency = 0;
    float wireSize = 1;
    std::optional<std::string> diffuseMap;
    std::optional<std::string> opacityMap;
    std::optional<std::string> reflectionMap;
};

// A chunk the model does not describe, written as it is (tests use it for unknown tags).
struct RawChunk
{
    std::string tag;
    std::vector<uint8_t> payload;
};

struct Face
{
    uint16_t a = 0, b = 0, c = 0;
    uint16_t extra = 0;
};

struct BonePositionKey
{
    uint32_t time = 0;
    Vec3 value;
};

struct BoneRotationKey
{
    uint32_t time = 0;
    Quat value;
};

// The child list and the root count written to the file are derived from the parent indices.
struct Bone
{
    int32_t parent = -1;
    Matrix43 bind;
    std::vector<BonePositionKey> positionKeys;
    std::vector<BoneRotationKey> rotationKeys;
};

struct VertexWeight
{
    uint32_t vertex = 0;
    float weight = 0;
    Vec3 bonePosition; // written only when the weights carry bone-space positions
};

// A "MESH" or, with `dummy` set, a "DUMY" (header only).
struct Mesh
{
    std::string name;
    bool dummy = false;
    uint16_t flags = 0;  // mesh flag word; GL3D_Format::MESHFLAG_HIDDEN is the hidden flag
    bool hidden = false; // OR-ed into bit 2 of a mesh, the hidden byte of a dummy
    Matrix43 local;
    Vec3 position;
    Vec3 scale{1, 1, 1};
    Quat rotation;

    // Chunks are written only when their data is present.
    std::vector<Vec3> vertices;         // extra vertices included, at the end
    std::vector<uint32_t> extraSources; // source vertex of each extra vertex
    std::vector<Rgb8> colours;          // one per non-extra vertex
    std::vector<Vec3> normals;          // one per vertex
    std::vector<Face> faces;
    std::vector<uint32_t> smoothingGroups;   // one per face
    std::vector<Vec2> texCoords;             // one per vertex, v as stored in the file
    std::optional<uint8_t> allFacesMaterial; // "FMAT" mode 0
    std::vector<uint8_t> faceMaterials;      // "FMAT" mode 1, one per face
    std::vector<Bone> bones;
    bool weightsHaveBonePositions = true;
    std::vector<std::vector<VertexWeight>> boneWeights; // list i belongs to bone i
    bool writeEmptyVertexList = false;                  // writes "VRTS" with a zero count
    bool writeEmptyFaceList = false;                    // writes "FACE" with a zero count
    std::vector<RawChunk> extraChunks;                  // after the known sub-chunks
};

struct Camera
{
    std::string name;
    Vec3 position;
    Vec3 target{0, 0, 1};
    float fov = 0.7853982f;
    float nearClip = 10;
    float farClip = 10000;
    float roll = 0;
};

enum : uint8_t
{
    LIGHT_ON = GL3D_Format::LIGHTFLAG_ON,
    LIGHT_SECOND_FLAG = GL3D_Format::LIGHTFLAG_SECOND,
    LIGHT_SPOT = GL3D_Format::LIGHTFLAG_SPOT,
    LIGHT_SHADOW = GL3D_Format::LIGHTFLAG_SHADOW
};

// The spot-only fields are written when the flags say spot.
struct Light
{
    std::string name;
    uint8_t flags = LIGHT_ON;
    Vec3 position;
    Vec3 colour{1, 1, 1};
    float linearDistance = 0;
    float quadraticDistance = 0;
    float multiplier = 1;
    Vec3 target;
    float hotspot = 0;
    float falloff = 0;
};

using Object = std::variant<Mesh, Camera, Light>;

// One key record for all track kinds; the tag of the track decides which fields are written
// ("ROTT" rotation keys, "POST", "SCLT" and "COLT" vector keys, any other tag float keys).
struct Key
{
    int32_t time = 0;
    float easeTo = 0, easeFrom = 0;
    Vec3 vector, vectorIn, vectorOut;           // "POST", "SCLT", "COLT"
    float value = 0, valueIn = 0, valueOut = 0; // "VIST", "FOVT", "ROLT", "FALT", "HOTT"
    float angle = 0;                            // "ROTT"
    Vec3 axis;
    Quat rotation, rotationOut, rotationIn;
};

struct Track
{
    std::string tag;
    uint16_t classId = GL3D_Format::TCB_CONTROL_CLASS_ID;
    uint8_t ortBefore = 0, ortAfter = 0;
    std::vector<Key> keys;
};

struct MorphKey
{
    uint32_t time = 0;
    uint16_t target = 0;
    float tension = 0, continuity = 0, bias = 0;
};

struct MorphTrack
{
    uint8_t ortBefore = 0, ortAfter = 0;
    std::vector<std::string> targets;
    std::vector<MorphKey> keys;
};

enum class NodeKind
{
    Camera,       // "ADCM"
    CameraTarget, // "ADCT"
    OmniLight,    // "ADOL"
    LightTarget,  // "ADLT"
    SpotLight,    // "ADSL"
    Mesh,         // "ADMH"
    Ambient       // "ADAL"
};

struct Node
{
    NodeKind kind = NodeKind::Mesh;
    bool writeHeader = true; // "AHDR"
    uint16_t objectId = 0;
    uint16_t parentId = 0xFFFF;
    std::string name;
    std::vector<Track> tracks; // in file order
    std::optional<MorphTrack> morph;
    std::vector<RawChunk> extraChunks;
};

struct Animation
{
    uint32_t ticksPerFrame = 160;
    uint32_t framesPerSecond = 30;
    uint32_t start = 0;
    uint32_t end = 0;
    std::deque<Node> nodes;
};

// Containers are deques so that references returned by the Add helpers stay valid.
struct Scene
{
    uint16_t version = GL3D_Format::VERSION;
    uint32_t headerSize = GL3D_Format::HEADER_SIZE;
    std::optional<Environment> environment;
    std::deque<std::deque<Material>> materialLibraries; // one "MTLS" each
    std::deque<std::deque<Object>> objectLists;         // one "OBJS" each
    std::deque<Animation> animations;                   // one "ANIM" each
    std::vector<RawChunk> extraChunks;                  // appended to "MAIN"

    // Each helper appends to the last library or list, making one if there is none.
    Material& AddMaterial(std::string name);
    Mesh& AddMesh(std::string name);
    Mesh& AddDummy(std::string name);
    Camera& AddCamera(std::string name);
    Light& AddLight(std::string name);
    Animation& AddAnimation();
    Node& AddNode(NodeKind kind, std::string name, uint16_t objectId, uint16_t parentId = 0xFFFF);
};

} // namespace gl3dw
