// The keyframer of GL3D_SCENE: binds keyframe nodes to their objects and to each other, drops tracks
// that cannot change, and every frame writes the tracks' values into the objects, composes parents
// with children and lets skinned meshes, animated materials and attached effects follow.
#include "core/Advice.h"
#include "core/Log.h"
#include "GL3D/Camera.h"
#include "GL3D/Light.h"
#include "GL3D/Material.h"
#include "GL3D/Mesh.h"
#include "GL3D/Scene.h"
#include "GL3D/Track.h"
#include "GL3D/TrackMorph.h"

#include <algorithm>

namespace
{
// Gives FindObject the type to look for. A target node maps to the camera or light itself, so a
// camera node and its target node write to different fields of one object.
int32_t ObjectKindOfNode(uint32_t nodeKind)
{
    switch (nodeKind)
    {
    case KFNODE_CAMERA:
    case KFNODE_CAMERA_TARGET:
        return GL3DTYPE_CAMERA;
    case KFNODE_OMNI_LIGHT:
    case KFNODE_LIGHT_TARGET:
    case KFNODE_SPOT_LIGHT:
        return GL3DTYPE_LIGHT;
    case KFNODE_MESH:
        return GL3DTYPE_MESH;
    default:
        return 0;
    }
}

// A missing track leaves the target untouched. DropConstantTracks relies on this: once a track is
// gone, the value it last wrote stays in the object.
void EvaluateVectorInto(const GL3D_KFTRACK* track, float time, CVector3& target)
{
    if (track)
        target = track->EvaluateVector(time);
}

void EvaluateFloatInto(const GL3D_KFTRACK* track, float time, float& target)
{
    if (track)
        target = track->EvaluateFloat(time);
}

// A colour track gives RGB; lights keep an alpha of 1. Without a track the colour stays as it is, so a
// light whose single-key colour track was dropped keeps the colour that key gave it.
void EvaluateColour(const GL3D_KFTRACK* track, float time, float* rgba, bool writeAlpha)
{
    if (!track)
        return;
    const CVector3 colour = track->EvaluateVector(time);
    rgba[0] = colour.x;
    rgba[1] = colour.y;
    rgba[2] = colour.z;
    if (writeAlpha)
        rgba[3] = 1.0f;
}

// A track with one key has the same value at all times. Its value must already be in the object
// before the track is deleted, so the caller evaluates the scene first.
void DropSingleKeyTrack(GL3D_KFNODE& node, uint32_t slot)
{
    const GL3D_KFTRACK* track = node.Track(slot);
    if (track && track->keyCount == 1)
        node.DropTrack(slot);
}

void EvaluateMesh(GL3D_KFNODE& node, GL3D_MESH& mesh, float time)
{
    // Visibility and morphing come before the static test, because a mesh that never moves may
    // still fade or change shape.
    if (const GL3D_KFTRACK* visibility = node.Track(KFSLOT_MESH_VISIBILITY))
        mesh.visibility = std::clamp(visibility->EvaluateFloat(time), 0.0f, 1.0f);
    if (node.morph)
        node.morph->Evaluate(mesh, time);
    // A static mesh keeps the nodeMatrix built by its last full evaluation.
    if (node.isStatic)
        return;
    if (const GL3D_KFTRACK* rotation = node.Track(KFSLOT_MESH_ROTATION))
        mesh.rotation = rotation->EvaluateRotation(time);
    EvaluateVectorInto(node.Track(KFSLOT_POSITION), time, mesh.position);
    EvaluateVectorInto(node.Track(KFSLOT_MESH_SCALE), time, mesh.scale);
    // Comes last, since it builds nodeMatrix from the three values just written; a value without a
    // track keeps its old content.
    mesh.UpdateLocalMatrix();
}

// What a child receives from its parent. Parents that are meshes pass their whole current matrix;
// cameras and lights pass their position only, as a translation.
struct ParentTransform
{
    // Filled for cameras and lights too, as a pure translation, so that a mesh child can multiply
    // by it whatever its parent is.
    CMatrix4 matrix;
    bool translationOnly;
    CVector3 offset;
};

// The casts from void* rely on PrepareKeyframer, which looked up each object by the type that
// belongs to the node's kind.
void ApplyToChild(const ParentTransform& parent, const GL3D_KFNODE& child)
{
    auto place = [&parent](CVector3& p)
    { p = parent.translationOnly ? p + parent.offset : parent.matrix.TransformPoint(p); };
    switch (child.kind)
    {
    case KFNODE_CAMERA:
        place(static_cast<GL3D_CAMERA*>(child.object)->position);
        break;
    case KFNODE_CAMERA_TARGET:
        place(static_cast<GL3D_CAMERA*>(child.object)->target);
        break;
    case KFNODE_OMNI_LIGHT:
    case KFNODE_SPOT_LIGHT:
        place(static_cast<GL3D_LIGHT*>(child.object)->position);
        break;
    case KFNODE_LIGHT_TARGET:
        place(static_cast<GL3D_LIGHT*>(child.object)->target);
        break;
    case KFNODE_MESH:
    {
        GL3D_MESH* mesh = static_cast<GL3D_MESH*>(child.object);
        // The local matrix stands on the left, so the child's own transform acts first and the
        // parent's second. The result goes to worldMatrix; nodeMatrix stays purely local, and the
        // next frame can start from it again.
        mesh->worldMatrix = *mesh->currentMatrix * parent.matrix;
        mesh->currentMatrix = &mesh->worldMatrix;
        break;
    }
    default:
        break;
    }
}

// Returns false for kinds that pass nothing on, such as the target nodes; their children keep
// their own placement.
bool TransformOfParent(const GL3D_KFNODE& parent, ParentTransform& out)
{
    switch (parent.kind)
    {
    case KFNODE_MESH:
        // The current matrix, not nodeMatrix: if this parent has already been combined with its
        // own parent, the child inherits both.
        out.matrix = *static_cast<GL3D_MESH*>(parent.object)->currentMatrix;
        out.translationOnly = false;
        return true;
    case KFNODE_CAMERA:
        out.offset = static_cast<GL3D_CAMERA*>(parent.object)->position;
        break;
    case KFNODE_OMNI_LIGHT:
    case KFNODE_SPOT_LIGHT:
        out.offset = static_cast<GL3D_LIGHT*>(parent.object)->position;
        break;
    default:
        return false;
    }
    out.translationOnly = true;
    out.matrix = CMatrix4::Identity();
    out.matrix.SetTranslation(out.offset.x, out.offset.y, out.offset.z);
    return true;
}
} // namespace

// Needs two passes. The first clears every node's links and binds its object, the second builds
// the child lists; in a single pass, clearing a later node would wipe links already made to it.
// Clearing first also lets the method run again.
void GL3D_SCENE::PrepareKeyframer()
{
    for (GL3D_KFNODE* node : KeyframeNodes())
    {
        node->firstChild = nullptr;
        node->nextSibling = nullptr;
        if (node->kind == KFNODE_AMBIENT)
            continue;
        node->object = FindObject(node->name.c_str(), ObjectKindOfNode(node->kind));
        if (!node->object)
        {
            GetLog()->Error(
                "GL3D_SCENE::PrepareKeyframer()::Can't find object %s: the scene's animation names "
                "an object the scene does not hold. %s",
                node->name.c_str(), advice::SCENE_FILE);
            // The node stays in the list with a null object. Evaluate and UpdateHierarchy test for
            // that and pass over it.
            continue;
        }
        if (node->kind == KFNODE_MESH && node->morph)
        {
            node->morph->Prepare([this](const char* name) { return FindMesh(name); });
            GL3D_MESH* mesh = static_cast<GL3D_MESH*>(node->object);
            // ReadMesh makes these arrays only for meshes with a skeleton or bone weights, so a
            // morphing mesh gets them here.
            mesh->deformedPositions.assign(mesh->vertexCount, CVector3());
            mesh->deformedNormals.assign(mesh->vertexCount, CVector3());
            mesh->morphing = 1;
        }
    }
    for (GL3D_KFNODE* node : KeyframeNodes())
    {
        if (node->parentId == KFNODE_NO_PARENT)
            continue;
        GL3D_KFNODE* parent = FindKeyframeNode(node->parentId);
        // An unknown parent id is not an error: the node simply stays without a parent.
        if (!parent)
            continue;
        // Walks the addresses of the links, so an empty list needs no special case: link then
        // still points at firstChild. Appending at the end keeps siblings in node order.
        GL3D_KFNODE** link = &parent->firstChild;
        while (*link)
            link = &(*link)->nextSibling;
        *link = node;
    }
}

void GL3D_SCENE::DropConstantTracks()
{
    if (KeyframeNodes().empty())
        return;
    // Writes the value of each single-key track into its bound object before the track is dropped.
    // Without this the objects would keep whatever they held before. The nodes must already be
    // bound by PrepareKeyframer.
    Evaluate(float(startTime));
    for (GL3D_KFNODE* node : KeyframeNodes())
    {
        switch (node->kind)
        {
        case KFNODE_CAMERA:
            // The position track stays even with one key. ApplyToChild adds the parent's offset to
            // the camera's own position, so the track must rewrite that position each frame;
            // without it, an offset of 5 would turn 10 into 15, then 20. The same holds for
            // lights.
            DropSingleKeyTrack(*node, KFSLOT_CAMERA_FOV);
            DropSingleKeyTrack(*node, KFSLOT_CAMERA_ROLL);
            break;
        case KFNODE_OMNI_LIGHT:
            DropSingleKeyTrack(*node, KFSLOT_OMNI_COLOUR);
            break;
        case KFNODE_SPOT_LIGHT:
            for (uint32_t slot :
                 {KFSLOT_SPOT_UNUSED, KFSLOT_SPOT_COLOUR, KFSLOT_SPOT_FALLOFF, KFSLOT_SPOT_HOTSPOT})
                DropSingleKeyTrack(*node, slot);
            break;
        case KFNODE_MESH:
            // A mesh may lose its position track, because its parent's transform goes into the
            // separate worldMatrix.
            for (uint32_t slot :
                 {KFSLOT_POSITION, KFSLOT_MESH_SCALE, KFSLOT_MESH_ROTATION, KFSLOT_MESH_VISIBILITY})
                DropSingleKeyTrack(*node, slot);
            if (node->morph && node->morph->keyCount == 1)
                node->DropMorphTrack();
            // True both for tracks just dropped and for those the node never had.
            if (!node->Track(KFSLOT_POSITION) && !node->Track(KFSLOT_MESH_SCALE) &&
                !node->Track(KFSLOT_MESH_ROTATION))
            {
                node->isStatic = 1;
                // The node is switched off only when nothing is left to play. It still takes part
                // in UpdateHierarchy, which does not look at active, so the mesh goes on following
                // its parent.
                if (!node->morph && !node->Track(KFSLOT_MESH_VISIBILITY))
                    node->active = 0;
            }
            break;
        case KFNODE_AMBIENT:
        {
            const GL3D_KFTRACK* colour = node->Track(KFSLOT_AMBIENT_COLOUR);
            if (colour && colour->keyCount == 1)
            {
                node->DropTrack(KFSLOT_AMBIENT_COLOUR);
                node->active = 0;
            }
            break;
        }
        default:
            break;
        }
    }
}

// The object must not be null except for the ambient node, which writes to the scene itself;
// Evaluate checks this before the call.
void GL3D_SCENE::EvaluateNode(GL3D_KFNODE& node, float time)
{
    switch (node.kind)
    {
    case KFNODE_MESH:
        EvaluateMesh(node, *static_cast<GL3D_MESH*>(node.object), time);
        break;
    case KFNODE_CAMERA:
    {
        GL3D_CAMERA* camera = static_cast<GL3D_CAMERA*>(node.object);
        EvaluateVectorInto(node.Track(KFSLOT_POSITION), time, camera->position);
        EvaluateFloatInto(node.Track(KFSLOT_CAMERA_FOV), time, camera->fov);
        EvaluateFloatInto(node.Track(KFSLOT_CAMERA_ROLL), time, camera->roll);
        break;
    }
    case KFNODE_CAMERA_TARGET:
        EvaluateVectorInto(node.Track(KFSLOT_POSITION), time, static_cast<GL3D_CAMERA*>(node.object)->target);
        break;
    case KFNODE_OMNI_LIGHT:
    case KFNODE_SPOT_LIGHT:
    {
        GL3D_LIGHT* light = static_cast<GL3D_LIGHT*>(node.object);
        const bool spot = node.kind == KFNODE_SPOT_LIGHT;
        EvaluateVectorInto(node.Track(KFSLOT_POSITION), time, light->position);
        // The slot depends on the kind: an omni light has its colour in slot 1, a spot light in
        // slot 2.
        EvaluateColour(node.Track(spot ? KFSLOT_SPOT_COLOUR : KFSLOT_OMNI_COLOUR), time, light->colour, true);
        if (spot)
            EvaluateFloatInto(node.Track(KFSLOT_SPOT_FALLOFF), time, light->falloff);
        break;
    }
    case KFNODE_LIGHT_TARGET:
        EvaluateVectorInto(node.Track(KFSLOT_POSITION), time, static_cast<GL3D_LIGHT*>(node.object)->target);
        break;
    case KFNODE_AMBIENT:
        EvaluateColour(node.Track(KFSLOT_AMBIENT_COLOUR), time, ambient, false);
        break;
    default:
        break;
    }
}

// The order of steps matters: reset the meshes, play the tracks, combine parents with children,
// and only then update skins, materials and effects, which read the results.
void GL3D_SCENE::Evaluate(float time)
{
    for (GL3D_MESH* mesh : Meshes())
    {
        // Undoes the last frame's switch to worldMatrix. Otherwise UpdateHierarchy would multiply
        // the parent's matrix onto an already combined one, and the mesh would drift further each
        // frame.
        mesh->currentMatrix = &mesh->nodeMatrix;
        mesh->currentPositions = mesh->positions.empty() ? nullptr : mesh->positions.data();
        mesh->currentNormals = mesh->normals.empty() ? nullptr : mesh->normals.data();
    }
    for (GL3D_KFNODE* node : KeyframeNodes())
        if (node->active && (node->object || node->kind == KFNODE_AMBIENT))
            EvaluateNode(*node, time);
    UpdateHierarchy();
    for (GL3D_MESH* mesh : Meshes())
    {
        if (!mesh->skeleton)
            continue;
        // Skinning is skipped for a mesh that would not be seen, unless updateHidden asks for it.
        // The exact comparison with 0 works because EvaluateMesh clamps the visibility.
        if ((!mesh->hidden && mesh->visibility != 0.0f) || mesh->updateHidden)
            mesh->UpdateSkin(time);
    }
    // Fractions are kept: with 160 ticks per frame, time 400 is frame 2.5.
    const float frame = time / ticksPerFrame;
    for (GL3D_MATERIAL* material : Materials())
        if (material->animated)
            material->Update(frame, lastStep);
    UpdateEffects(time);
}

// Nodes are handled in list order, and each parent passes on its transform as it stands at that
// moment. For a grandchild to follow its grandparent, the grandparent must therefore come before
// the parent in the list.
void GL3D_SCENE::UpdateHierarchy()
{
    for (GL3D_KFNODE* parent : KeyframeNodes())
    {
        if (!parent->firstChild)
            continue;
        for (GL3D_KFNODE* child = parent->firstChild; child; child = child->nextSibling)
        {
            if (parent->kind == KFNODE_CAMERA_TARGET)
                GetLog()->Error("GL3D_SCENE::UpdateHierarchy() -> Hierarchy for Camera target not "
                                "implemented: an object of "
                                "the scene is linked to a camera's target, which the player cannot move it "
                                "with. Link it to "
                                "the camera itself in the modelling program and convert the scene again with "
                                "showtool convert");
            else if (parent->kind == KFNODE_LIGHT_TARGET)
                GetLog()->Error("GL3D_SCENE::UpdateHierarchy() -> Hierarchy for Light target not "
                                "implemented: an object of "
                                "the scene is linked to a light's target, which the player cannot move it "
                                "with. Link it to "
                                "the light itself in the modelling program and convert the scene again with "
                                "showtool convert");
        }
        ParentTransform transform;
        // Also ends the work for the target kinds reported above, since TransformOfParent returns
        // false for them.
        if (!parent->object || !TransformOfParent(*parent, transform))
            continue;
        for (GL3D_KFNODE* child = parent->firstChild; child; child = child->nextSibling)
            if (child->object)
                ApplyToChild(transform, *child);
    }
}

void GL3D_SCENE::UpdateEffects(float time)
{
    for (GL3D_EFFECT* effect : Effects())
    {
        if (!effect->enabled)
            continue;
        for (uint32_t i = 0; i < effect->attachPointCount; ++i)
        {
            const GL3D_ATTACHPOINT& point = effect->attachPoints[i];
            // A point without an object, or of another kind, is logged and keeps its previous
            // position.
            if (point.kind == GL3DTYPE_MESH && point.object)
            {
                // Elements 12 to 14 hold the translation, as UpdateLocalMatrix writes it.
                // UpdateHierarchy has already run, so a linked mesh gives its combined position.
                const CMatrix4& m = *static_cast<const GL3D_MESH*>(point.object)->currentMatrix;
                effect->attachPositions[i] = CVector3(m[12], m[13], m[14]);
            }
            else if (point.kind == GL3DTYPE_LIGHT && point.object)
                effect->attachPositions[i] = static_cast<const GL3D_LIGHT*>(point.object)->position;
            else
                GetLog()->AssertionFailed("GL3D/GL3D_Scene", 1342);
        }
        effect->Update(time, lastStep);
    }
}

void GL3D_MESH::UpdateLocalMatrix()
{
    rotation.GetMatrix(nodeMatrix);
    const float factors[3] = {scale.x, scale.y, scale.z};
    // Each factor scales one column: scale.x multiplies elements 0, 4 and 8. The scale therefore
    // acts after the rotation, along the axes the mesh is placed in and not its own turned axes.
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            nodeMatrix[row * 4 + column] *= factors[column];
    // Not scaled, because the loop above stops at row 2.
    nodeMatrix[12] = position.x;
    nodeMatrix[13] = position.y;
    nodeMatrix[14] = position.z;
}
