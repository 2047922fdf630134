// The stage as the cameras see it at the scene's start: the slide surface (every mesh drawn with the
// material "slideshow") and the fade mesh need texture coordinates and a front side towards a camera
// (a one-sided back face is not drawn), each equalizer box should be in some camera's view, and each
// camera should see the slide surface or the boxes, not stand inside the model or look away.
#include "Checks.h"
#include "core/Log.h"
#include "GL3D/Camera.h"
#include "GL3D/Material.h"
#include "GL3D/Mesh.h"
#include "GL3D/Scene.h"
#include "show/ShowObjects.h"
#include "stage/SceneBounds.h"

#include <string>
#include <vector>

namespace
{
// A corner after projection but before the division by w. Depth is left out, since the facing test
// needs only x, y and the sign of w.
struct ClipPoint
{
    float x, y, w;
};

// The projection is stored column by column, so a row's terms lie four apart: x takes m[0], m[4],
// m[8] and m[12]. The row for z (m[2], m[6], ...) is skipped.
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
    // The left factor applies first: mesh to world, then world to camera.
    const CMatrix4 modelView = *mesh.currentMatrix * camera.viewMatrix;
    Facing facing = Facing::Unseen;
    for (const GL3D_FACE& face : mesh.faces)
    {
        if (!mesh.FaceValid(face))
            continue;
        ClipPoint c[3];
        bool before = true;
        for (int k = 0; k < 3; ++k)
        {
            c[k] = ToClip(modelView, camera.projectionMatrix, mesh.positions[face.index[k]]);
            // A face counts only when all three corners lie before the camera. Dividing by a w of
            // zero or less would mirror or blow up the corner and make the winding meaningless.
            before = before && c[k].w > 0;
        }
        if (!before)
            continue;
        const float ax = c[1].x / c[1].w - c[0].x / c[0].w, ay = c[1].y / c[1].w - c[0].y / c[0].w;
        const float bx = c[2].x / c[2].w - c[0].x / c[0].w, by = c[2].y / c[2].w - c[0].y / c[0].w;
        // The cross product of two edges gives the winding: corners (0,0), (1,0), (0,1) give 1*1 -
        // 0*0 = 1, a front; with the last two swapped it is -1, a back. A face seen edge-on gives
        // 0 and counts as a back. The edges of the screen are not tested here.
        if (ax * by - ay * bx > 0)
            return Facing::Front;
        facing = Facing::Back;
    }
    return facing;
}

// Coordinates that are all the same count as none, because the whole mesh would show a single
// point of the picture. An empty list never enters the loop, so front() is not called on it.
bool HasTextureCoordinates(const GL3D_MESH& mesh)
{
    for (const GL3D_TEXCOORD& t : mesh.texCoords)
        if (t.u != mesh.texCoords.front().u || t.v != mesh.texCoords.front().v)
            return true;
    return false;
}

// One two-sided group is enough to count the whole mesh as two-sided.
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
    // Without cameras there is no view to judge, and a two-sided mesh has no back that goes
    // undrawn.
    if (cameras.empty() || TwoSided(mesh))
        return;
    // Gathered over all cameras, so a single front view silences both warnings. If one camera sees
    // the back and the others have the mesh behind them, seen is true and front false: the mesh
    // faces away.
    bool seen = false, front = false;
    for (GL3D_CAMERA* camera : cameras)
    {
        const Facing facing = FacingOf(mesh, *camera);
        seen = seen || facing != Facing::Unseen;
        front = front || facing == Facing::Front;
    }
    if (seen && !front)
        GetLog()->Warning("scene.kvf: %s '%s' faces away from every camera, which sees only its back (not "
                          "drawn); turn its faces round (flip its normals) in the modelling tool",
                          what, mesh.name.c_str());
    else if (!seen)
        GetLog()->Warning("scene.kvf: %s '%s' is behind every camera at the scene's start; place a camera "
                          "in front of it, looking at it",
                          what, mesh.name.c_str());
}

// Tests the mesh's bounding sphere against each camera's view. What stands in between is not
// considered, unlike in SeesPoint.
bool SeenByAnyCamera(GL3D_MESH& mesh, const GL3D_OBJECTLIST<GL3D_CAMERA>& cameras)
{
    for (GL3D_CAMERA* camera : cameras)
    {
        const CMatrix4 modelView = *mesh.currentMatrix * camera->viewMatrix;
        const CVector3 centre = modelView.TransformPoint(mesh.localBounds.centre);
        // A point on the sphere's rim goes through the same matrix, so its distance from the
        // centre carries the scale along the mesh's x axis: a radius of 2 under a scale of 3
        // becomes 6.
        const CVector3 edge =
            modelView.TransformPoint(mesh.localBounds.centre + CVector3(mesh.localBounds.radius, 0.0f, 0.0f));
        if (camera->SphereVisible(centre, Length(edge - centre)))
            return true;
    }
    return false;
}

gl3dw::Vec3 Plain(const CVector3& v)
{
    return {v.x, v.y, v.z};
}

// Decides both sides of the sight test: these meshes never block a view in Occluders, and all of
// them but the fade mesh are what CheckCameraSights looks for.
bool IsShowMesh(const GL3D_MESH& mesh)
{
    if (mesh.name == FADE_MESH || DrawnWith(mesh, SLIDE_MATERIAL))
        return true;
    for (int i = 0; i < SHOW_EQUALIZER_BOXES; ++i)
        if (mesh.name == EqualizerBoxName(i))
            return true;
    return false;
}

// The model's own triangles in world space at the scene's start: what may stand between a camera and
// the show's meshes.
std::vector<stage::Triangle> Occluders(const GL3D_SCENE& scene)
{
    std::vector<stage::Triangle> triangles;
    for (GL3D_MESH* mesh : scene.Meshes())
    {
        // Show meshes are left out so that a box before the slide surface does not count as hiding
        // it, nor a surface as hiding itself.
        if (mesh->hidden || IsShowMesh(*mesh))
            continue;
        for (const GL3D_FACE& face : mesh->faces)
            if (mesh->FaceValid(face))
                triangles.push_back(
                    {Plain(mesh->currentMatrix->TransformPoint(mesh->positions[face.index[0]])),
                     Plain(mesh->currentMatrix->TransformPoint(mesh->positions[face.index[1]])),
                     Plain(mesh->currentMatrix->TransformPoint(mesh->positions[face.index[2]]))});
    }
    return triangles;
}

// Points of a show mesh in world space: its middle and its vertices drawn a little towards it, so that
// a surface partly hidden still counts as seen.
std::vector<CVector3> SightPoints(const GL3D_MESH& mesh)
{
    const CVector3 middle = mesh.currentMatrix->TransformPoint(mesh.localBounds.centre);
    std::vector<CVector3> points{middle};
    // At most 64 vertices are taken, which bounds the segment tests for a dense mesh. A vertex 10
    // units from the middle gives a point 8.5 units from it.
    for (size_t i = 0; i < mesh.positions.size() && i < 64; ++i)
        points.push_back(middle + (mesh.currentMatrix->TransformPoint(mesh.positions[i]) - middle) * 0.85f);
    return points;
}

bool SeesPoint(GL3D_CAMERA& camera, const CVector3& point, const std::vector<stage::Triangle>& occluders)
{
    // A sphere of radius 0 is a plain point test, in camera space. It comes first because it
    // spares the walk over all triangles for points out of view.
    if (!camera.SphereVisible(camera.viewMatrix.TransformPoint(point), 0.0f))
        return false;
    for (const stage::Triangle& triangle : occluders)
        if (stage::SegmentHits(Plain(camera.position), Plain(point), triangle))
            return false;
    return true;
}

void CheckCameraSights(const GL3D_SCENE& scene)
{
    // Built once for all cameras, since the triangles are in world space and do not depend on the
    // view.
    const std::vector<stage::Triangle> occluders = Occluders(scene);
    std::vector<CVector3> points;
    for (GL3D_MESH* mesh : scene.Meshes())
        if (mesh->name != FADE_MESH && IsShowMesh(*mesh))
            for (const CVector3& point : SightPoints(*mesh))
                points.push_back(point);
    for (GL3D_CAMERA* camera : scene.Cameras())
    {
        bool sees = false;
        // One visible point is enough, so the search stops at the first.
        for (size_t i = 0; i < points.size() && !sees; ++i)
            sees = SeesPoint(*camera, points[i], occluders);
        if (!sees)
            GetLog()->Warning(
                "scene.kvf: camera '%s' sees neither the slide surface nor the equalizer boxes at "
                "the scene's start (it stands inside the model or looks away)%s; move it in the "
                "modelling tool, or convert the model again with --add-stage, which puts it after "
                "cameras that see the show",
                camera->name.c_str(), camera == scene.Cameras().front() ? ", and the show opens on it" : "");
    }
}

void CheckBoxes(const GL3D_SCENE& scene, const GL3D_OBJECTLIST<GL3D_CAMERA>& cameras)
{
    std::string unseen;
    int count = 0;
    for (int i = 0; i < SHOW_EQUALIZER_BOXES; ++i)
    {
        auto* box = scene.FindMesh(EqualizerBoxName(i).c_str());
        // A box the scene does not have is passed over here; only boxes that exist are judged.
        if (box == nullptr || SeenByAnyCamera(*box, cameras))
            continue;
        unseen += (count++ ? ", " : "") + box->name;
    }
    if (count > 0)
        GetLog()->Warning("scene.kvf: %d equalizer box(es) are seen by no camera at the scene's start (%s); "
                          "place them in front of the cameras, usually in a row before the slide surface",
                          count, unseen.c_str());
}
} // namespace

// Poses the scene at time 0 and builds the cameras' matrices before any check, because the checks
// read currentMatrix, viewMatrix and projectionMatrix. The caller's scene is changed by this,
// which is why it is not const.
void CheckStage(GL3D_SCENE& scene)
{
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
        // The name is tested before the material, so a fade mesh drawn with the slide material is
        // reported once, as the fade mesh.
        if (mesh->name == FADE_MESH)
            CheckPictureMesh(*mesh, scene.Cameras(), "the fade mesh");
        else if (DrawnWith(*mesh, SLIDE_MATERIAL))
            CheckPictureMesh(*mesh, scene.Cameras(), "the slide surface");
    }
    // Without a camera CheckBoxes would list every box as unseen, though the boxes' places are not
    // the cause.
    if (!scene.Cameras().empty())
    {
        CheckBoxes(scene, scene.Cameras());
        CheckCameraSights(scene);
    }
}
