// Morph tracks: keys that each name a target mesh, blended with weights derived on the fly from the
// keys' tension, continuity and bias (up to four targets at once), then applied to the morphing mesh.
// Targets are meshes of the scene, resolved by name once and never owned.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class GL3D_MESH;

struct GL3D_MORPHKEY
{
    uint32_t time = 0;
    uint32_t target = 0; // index into the track's targets
    float tension = 0.0f;
    float continuity = 0.0f;
    float bias = 0.0f;
    // Tangent coefficients, computed by Prepare.
    float inPrevious = 0.0f;
    float inNext = 0.0f;
    float outPrevious = 0.0f;
    float outNext = 0.0f;
};

// The targets in play at one time, named by the keys that use them, with their weights; u is the
// fraction of the segment from key `from` to key `to`, which the bounds follow.
struct GL3D_MORPHBLEND
{
    uint32_t count = 0;
    uint32_t keys[4] = {};
    float weights[4] = {};
    uint32_t from = 0;
    uint32_t to = 0;
    float u = 0.0f;
};

class GL3D_MORPHTRACK
{
public:
    void SetOutOfRange(uint8_t before, uint8_t after);
    // Allocates the name and mesh arrays, all empty; indices past the count are ignored below.
    void SetTargetCount(uint32_t count);
    void SetTargetName(uint32_t index, const char* name);
    // Allocates that many zeroed keys.
    void SetKeyCount(uint32_t count);
    GL3D_MORPHKEY* Key(uint32_t index);
    void Finish();

    // Computes the key coefficients and resolves each target name (an unknown name stays null).
    void Prepare(const std::function<GL3D_MESH*(const char*)>& findMesh);

    // False when nothing is to change: fewer than 2 keys, or a time before the first key.
    bool ComputeBlend(float t, GL3D_MORPHBLEND& blend) const;
    // The target mesh a key names; null for an unresolved name or an index past the targets.
    GL3D_MESH* TargetOf(uint32_t key) const;

    // Deforms the mesh at t into its deformed arrays (which the keyframer sized to the vertex count),
    // points its current arrays at them and blends its local bounds. Missing targets are left out;
    // only the vertices that the mesh and every target used all have are blended.
    void Evaluate(GL3D_MESH& mesh, float t) const;

    uint32_t keyCount = 0;
    uint8_t ortBefore = 0;
    uint8_t ortAfter = 0;
    std::unique_ptr<GL3D_MORPHKEY[]> keys;
    uint32_t firstTime = 0;
    uint32_t lastTime = 0;
    std::vector<GL3D_MESH*> targets;
    std::vector<std::string> targetNames;
    uint32_t targetCount = 0;

private:
    // Index of the key the segment at t' starts from: -1 before the first key, the last index at or
    // past the last key.
    int64_t FindSegment(float mapped) const;
};
