// The minimal renderer the frame benchmarks measure the engine against: the visible groups of a
// frame the engine has just drawn, drawn again from the same display lists with the state set once,
// each pass with its own texture bound and blended where it blends or is see-through (the pictures the
// frame shows: one texture for all of them, unblended, reads far less memory than any renderer of
// that frame can). No lighting and no fog, so it stays a lower bound. Needs the scene's current
// camera and the modelviews of that frame.
#pragma once
#include <cstddef>
#include <vector>

class GL3D_MESH;
struct GL3D_MATGROUP;
class GL3D_SCENE;

struct GroupDraw
{
    const GL3D_MESH* mesh;
    const GL3D_MATGROUP* group;
    size_t passes;
};

// The visible groups with a material, each with its pass count.
std::vector<GroupDraw> VisibleDraws(const GL3D_SCENE& scene);

// The camera's projection, no lighting, fog or scissor, culling and depth test and depth writes on,
// texturing on, white, vertex and normal arrays on.
void SetMinimalSceneState(const GL3D_SCENE& scene);

// The group under its mesh's modelview, `times` times, the n-th time with its material's n-th pass's
// texture (none for an untextured pass) and blending.
void DrawMinimal(const GroupDraw& draw, size_t times);
