// The minimal renderer the frame benchmarks measure the engine against: the visible groups of a
// frame the engine has just drawn, drawn again from the same display lists with the state set once
// and one texture bound. Needs the scene's current camera and the modelviews of that frame.
#pragma once
#include <cstddef>
#include <vector>

class GL3D_MESH;
struct GL3D_MATGROUP;
class GL3D_SCENE;
class IOpenGLTexture;

struct GroupDraw
{
    const GL3D_MESH* mesh;
    const GL3D_MATGROUP* group;
    size_t passes;
};

// The visible groups with a material, each with its pass count; texture becomes the first pass's
// texture of the first of them when it is still null.
std::vector<GroupDraw> VisibleDraws(const GL3D_SCENE& scene, const IOpenGLTexture*& texture);

// The camera's projection, no lighting, blending, alpha test, fog or scissor, culling and depth test
// and depth writes on, texture bound, white, vertex and normal arrays on.
void SetMinimalSceneState(const GL3D_SCENE& scene, const IOpenGLTexture* texture);

// The group under its mesh's modelview, `times` times.
void DrawMinimal(const GroupDraw& draw, size_t times);
