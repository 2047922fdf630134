// The stage as the cameras see it at the scene's start: the slide surface (every mesh drawn with the
// material "slideshow") and the fade mesh need texture coordinates and a front side towards a camera
// (a one-sided back face is not drawn), and each equalizer box should be in some camera's view.
#include "Checks.h"
#include "core/Log.h"
#include "GL3D/Camera.h"
#include "GL3D/Material.h"
#include "GL3D/Mesh.h"
#include "GL3D/Scene.h"
#include "show/ShowObjects.h"

#include <string>
#include <vector>

namespace
{
// A corner in clip space; z is left out because the facing test needs only the screen position and
// the sign of w.
struct ClipPoint
{
    float x, y, w;
};

// The projection is stored column by column, so each result takes every fourth element. The
// eye-space point counts as having w 1, which is why m[12], m[13] and m[15] are added unscaled.
ClipPoint ToClip(const CMatrix4& modelView, const CMatrix4& projection, const CVector3& p)
{
    const CVector3 e = modelView.TransformPoint(p);
    const float* m = projection.m;
    return {m[0] * e.x + m[4] * e.y + m[8] * e.z + m[12], m[1] * e.x + m[5] * e.y + m[9] * e.z + m[13],
            m[3] * e.x + m[7] * e.y + m[11] * e.z + m[15]};
}

enum class Facing
{
    Unseen, // behind the camera
    Back,
    Front,
};

// How the camera sees the mesh's faces: Front when any face before it runs counter-clockwise on the
// screen, as the renderer's front faces do.
Facing FacingOf(const GL3D_MESH& mesh, GL3D_CAMERA& camera)
{
    // The mesh's own matrix comes first, then the camera's view; the other order would give a
    // different position.
    const CMatrix4 modelView = *mesh.currentMatrix * camera.viewMatrix;
    Facing facing = Facing::Unseen;
    for (const GL3D_FACE& face : mesh.faces)
    {
        // Such a face is dropped before its indices are used to read positions.
        if (!mesh.FaceValid(face))
            continue;
        ClipPoint c[3];
        bool before = true;
        for (int k = 0; k < 3; ++k)
        {
            c[k] = ToClip(modelView, camera.projectionMatrix, mesh.positions[face.index[k]]);
            // All three corners must lie before the camera: dividing by a negative w mirrors a
            // point and could turn the winding round. A face that crosses the camera's plane is
            // skipped whole, so it does not count as seen.
            before = before && c[k].w > 0;
        }
        if (!before)
            continue;
        const float ax = c[1].x / c[1].w - c[0].x / c[0].w, ay = c[1].y / c[1].w - c[0].y / c[0].w;
        const float bx = c[2].x / c[2].w - c[0].x / c[0].w, by = c[2].y / c[2].w - c[0].y / c[0].w;
        // The cross product of two edges is positive for a counter-clockwise triangle. Corners
        // (0,0), (1,0), (0,1) give 1*1 - 0*0 = 1, so Front; with the last two swapped it is -1. A
        // face seen edge-on gives 0 and counts as Back. The screen's borders are not tested, so a
        // mesh off to the side still counts as seen.
        if (ax * by - ay * bx > 0)
            return Facing::Front;
        facing = Facing::Back;
    }
    return facing;
}

// Coordinates that are all equal count as none, since they would put a single point of the picture
// on the whole mesh. An empty list gives false too.
bool HasTextureCoordinates(const GL3D_MESH& mesh)
{
    for (const GL3D_TEXCOORD& t : mesh.texCoords)
        if (t.u != mesh.texCoords.front().u || t.v != mesh.texCoords.front().v)
            return true;
    return false;
}

// One two-sided group is enough to pass the whole mesh.
bool TwoSided(const GL3D_MESH& mesh)
{
    for (const auto& group : mesh.groups)
        if (group->material != nullptr && (group->material->flags & GL3D_MATERIAL_TWOSIDED))
            return true;
    return false;
}

bool DrawnWith(const GL3D_MESH& mesh, const char* material)
{
    for (const auto& group : mesh.groups)
        if (group->material != nullptr && group->material->name == material)
            return true;
    return false;
}

void CheckPictureMesh(const GL3D_MESH& mesh, const GL3D_OBJECTLIST<GL3D_CAMERA>& cameras, const char* what)
{
    if (!HasTextureCoordinates(mesh))
        GetLog()->Warning(
            "scene.kvf: %s '%s' has no texture coordinates, so no picture can show on it; give it "
            "UVs from 0 to 1 across it in the modelling tool",
            what, mesh.name.c_str());
    // Without cameras there is nothing to face, and a two-sided mesh shows from behind as well.
    if (cameras.empty() || TwoSided(mesh))
        return;
    bool seen = false, front = false;
    for (GL3D_CAMERA* camera : cameras)
    {
        const Facing facing = FacingOf(mesh, *camera);
        seen = seen || facing != Facing::Unseen;
        front = front || facing == Facing::Front;
    }
    // One camera that sees the front is enough, whatever the others see.
    if (seen && !front)
        GetLog()->Warning("scene.kvf: %s '%s' faces away from every camera, which sees only its back (not "
                          "drawn); turn its faces round (flip its normals) in the modelling tool",
                          what, mesh.name.c_str());
    else if (!seen)
        GetLog()->Warning("scene.kvf: %s '%s' is behind every camera at the scene's start; place a camera "
                          "in front of it, looking at it",
                          what, mesh.name.c_str());
}

bool SeenByAnyCamera(GL3D_MESH& mesh, const GL3D_OBJECTLIST<GL3D_CAMERA>& cameras)
{
    for (GL3D_CAMERA* camera : cameras)
    {
        const CMatrix4 modelView = *mesh.currentMatrix * camera->viewMatrix;
        const CVector3 centre = modelView.TransformPoint(mesh.localBounds.centre);
        // Transforming a point on the sphere's rim as well brings the radius to eye space with the
        // mesh's scale: radius 2 under a scale of 3 gives 6.
        const CVector3 edge =
            modelView.TransformPoint(mesh.localBounds.centre + CVector3(mesh.localBounds.radius, 0.0f, 0.0f));
        if (camera->SphereVisible(centre, Length(edge - centre)))
            return true;
    }
    return false;
}

void CheckBoxes(const GL3D_SCENE& scene, const GL3D_OBJECTLIST<GL3D_CAMERA>& cameras)
{
    std::string unseen;
    int count = 0;
    for (int i = 0; i < SHOW_EQUALIZER_BOXES; ++i)
    {
        auto* box = scene.FindMesh(EqualizerBoxName(i).c_str());
        if (box == nullptr || SeenByAnyCamera(*box, cameras))
            continue;
        // The count is tested before it goes up, so the first name gets no comma.
        unseen += (count++ ? ", " : "") + box->name;
    }
    if (count > 0)
        GetLog()->Warning("scene.kvf: %d equalizer box(es) are seen by no camera at the scene's start (%s); "
                          "place them in front of the cameras, usually in a row before the slide surface",
                          count, unseen.c_str());
}
} // namespace

void CheckStage(GL3D_SCENE& scene)
{
    // The order matters: the scene is prepared and evaluated at time 0 before the camera matrices
    // are built, and the checks below read the results.
    scene.PrepareKeyframer();
    scene.PrepareMeshes();
    scene.Evaluate(0.0f);
    for (GL3D_CAMERA* camera : scene.Cameras())
    {
        camera->BuildProjection();
        camera->BuildView();
    }
    for (GL3D_MESH* mesh : scene.Meshes())
    {
        // The fade mesh is tested first, so one that also uses the slide material is reported
        // once, as the fade mesh.
        if (mesh->name == FADE_MESH)
            CheckPictureMesh(*mesh, scene.Cameras(), "the fade mesh");
        else if (DrawnWith(*mesh, SLIDE_MATERIAL))
            CheckPictureMesh(*mesh, scene.Cameras(), "the slide surface");
    }
    // With no camera, every box found would be listed as unseen.
    if (!scene.Cameras().empty())
        CheckBoxes(scene, scene.Cameras());
}
