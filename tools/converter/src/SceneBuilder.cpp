/*
 * Turns the Assimp node tree into writer meshes and keyframe nodes in one recursive pass. Build
 * sets up the animation's clock and range, then AddNode handles a node, its camera and light, and
 * its children, passing its own id down as their parent. Names already taken and the next free id
 * are shared across the walk, so the order of calls decides both. Anything changed or dropped on
 * the way is reported through the notes.
 */
#include "SceneBuilder.h"

#include "Geometry.h"
#include "Skin.h"
#include "Space.h"
#include "Tracks.h"

#include <cmath>

namespace converter
{
namespace
{
constexpr uint16_t NO_PARENT = 0xFFFF;

// The keys of one kind as GL3D keys: times in ticks, one key per tick (the later wins), and a key
// at tick 0 when the first comes later, since the engine extrapolates before a track's first key
// where Assimp holds it.
template <typename Value, typename KeyT, typename Convert>
std::vector<TimedValue<Value>> TickKeys(const KeyT* keys, unsigned count, const NodeAnimation& animation,
                                        Convert convert)
{
    std::vector<TimedValue<Value>> out;
    for (unsigned k = 0; k < count; ++k)
    {
        // Rounding can put two source keys on one tick, and negative times all land on tick 0. If
        // two keys come out at tick 10, the second overwrites the first's value below, which keeps
        // the times strictly increasing.
        const int32_t time = std::max(0, animation.ToTicks(keys[k].mTime));
        if (!out.empty() && time <= out.back().time)
            out.back().value = convert(keys[k].mValue);
        else
            out.push_back({time, convert(keys[k].mValue)});
    }
    if (!out.empty() && out.front().time > 0)
        out.insert(out.begin(), {0, out.front().value});
    return out;
}

// Scale factors keep their signs: mirroring z on both sides of a diagonal matrix leaves it
// unchanged.
gl3dw::Vec3 Plain(const aiVector3D& v)
{
    return {v.x, v.y, v.z};
}

// Mirror is overloaded, and a template parameter cannot be deduced from an overloaded name, so
// TickKeys is handed this single-signature wrapper and the one below.
gl3dw::Vec3 MirrorVector(const aiVector3D& v)
{
    return Mirror(v);
}

gl3dw::Quat MirrorQuat(const aiQuaternion& q)
{
    return Mirror(q);
}

bool NonUniform(const aiVector3D& s)
{
    // The tolerance grows with the largest factor: for a scale near 2 it is about 0.0002, so 2 and
    // 2.0001 count as even.
    const float tolerance = 1e-4f * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
    return std::fabs(s.x - s.y) > tolerance || std::fabs(s.y - s.z) > tolerance;
}

bool Turned(const aiQuaternion& q)
{
    // q and -q are the same rotation, so w near 1 or near -1 both mean no turn. The limit lets
    // through turns of up to about half a degree.
    return std::fabs(std::fabs(q.w) - 1.0f) > 1e-5f;
}
} // namespace

SceneBuilder::SceneBuilder(const aiScene& source, gl3dw::Scene& out, Notes& notes)
    : m_source(source), m_out(out), m_notes(notes),
      m_animation(source.mNumAnimations ? source.mAnimations[0] : nullptr)
{
    // Cameras and lights are tied to nodes by name; where names repeat, the first entry is kept.
    for (unsigned c = 0; c < source.mNumCameras; ++c)
        m_cameras.emplace(source.mCameras[c]->mName.C_Str(), source.mCameras[c]);
    for (unsigned l = 0; l < source.mNumLights; ++l)
        m_lights.emplace(source.mLights[l]->mName.C_Str(), source.mLights[l]);
}

void SceneBuilder::Build()
{
    m_keyframes = &m_out.AddAnimation();
    // 160 ticks at 30 frames make 4800 ticks a second.
    m_keyframes->ticksPerFrame = 160;
    m_keyframes->framesPerSecond = 30;
    m_keyframes->start = 0;
    m_keyframes->end = uint32_t(std::max(0, m_animation.EndTicks()));
    if (m_source.mNumAnimations > 1)
        m_notes.Add("only the first of the file's " + std::to_string(m_source.mNumAnimations) +
                    " animations is converted");
    if (m_source.mRootNode)
        AddNode(*m_source.mRootNode, NO_PARENT);
}

void SceneBuilder::AddNode(const aiNode& node, uint16_t parentId)
{
    // NO_PARENT is reserved as a marker, so numbering stops short of it. Returning here drops the
    // node's whole subtree, and Notes keeps the repeated message once.
    if (m_nextId >= NO_PARENT - 1)
    {
        m_notes.Add("the scene has more nodes than a GL3D file can number; the rest are left out");
        return;
    }
    const uint16_t id = AddObjectNode(node, parentId);
    // The lookup uses the node's source name, not the unique one it was given, since that is the
    // name the camera or light carries.
    const auto camera = m_cameras.find(node.mName.C_Str());
    if (camera != m_cameras.end())
        AddCamera(*camera->second, node, id);
    const auto light = m_lights.find(node.mName.C_Str());
    if (light != m_lights.end())
        AddLight(*light->second, node, id);
    for (unsigned c = 0; c < node.mNumChildren; ++c)
        AddNode(*node.mChildren[c], id);
}

uint16_t SceneBuilder::AddObjectNode(const aiNode& node, uint16_t parentId)
{
    const std::string name = UniqueName(node);
    std::vector<MeshPart> parts = BuildNodeMeshes(m_source, node, name, m_notes);
    const Pose rest = Decompose(node.mTransformation);
    // A node without geometry still gets an object, so its children have a parent to hang from.
    if (parts.empty())
    {
        parts.emplace_back();
        parts.back().mesh.name = name;
        parts.back().mesh.dummy = true;
    }
    if (HasBones(m_source, node))
        for (MeshPart& part : parts)
            AddSkin(part, m_source, m_animation, rest, m_notes);
    // The node's transform goes to the first part; the others are its children and inherit it.
    gl3dw::Mesh& first = parts.front().mesh;
    first.local = MirroredRows(node.mTransformation);
    first.position = Mirror(rest.position);
    first.scale = Plain(rest.scale);
    first.rotation = Mirror(rest.rotation);

    gl3dw::Node& kf = AddKeyframeNode(gl3dw::NodeKind::Mesh, name, parentId);
    // The id is copied and the tracks are filled before the loop adds more nodes, so nothing
    // relies on the reference kf staying valid after that.
    const uint16_t id = kf.objectId;
    AddNodeTracks(kf, node);
    for (size_t p = 0; p < parts.size(); ++p)
    {
        if (p > 0)
        {
            // Further parts hang below the first with no transform of their own.
            m_names.insert(parts[p].mesh.name);
            gl3dw::Node& part = AddKeyframeNode(gl3dw::NodeKind::Mesh, parts[p].mesh.name, id);
            part.tracks = {ConstantVectorTrack("POST", {}), RotationTrack({{0, gl3dw::Quat{}}}),
                           ConstantVectorTrack("SCLT", {1, 1, 1})};
        }
        // std::move is just a cast here: the assignment empties the part, after AddMesh has read
        // its name.
        m_out.AddMesh(parts[p].mesh.name) = std::move(parts[p].mesh);
    }
    return id;
}

void SceneBuilder::AddNodeTracks(gl3dw::Node& kf, const aiNode& node)
{
    const Pose rest = Decompose(node.mTransformation);
    // Each track starts as a single rest key at tick 0 and is replaced below if the channel has
    // keys of that kind, so no track ends up empty.
    std::vector<TimedValue<gl3dw::Vec3>> positions{{0, Mirror(rest.position)}};
    std::vector<TimedValue<gl3dw::Quat>> rotations{{0, Mirror(rest.rotation)}};
    std::vector<TimedValue<gl3dw::Vec3>> scales{{0, Plain(rest.scale)}};
    bool looping = false;
    if (const aiNodeAnim* channel = m_animation.Channel(node))
    {
        if (channel->mNumPositionKeys)
            positions = TickKeys<gl3dw::Vec3>(channel->mPositionKeys, channel->mNumPositionKeys, m_animation,
                                              MirrorVector);
        if (channel->mNumRotationKeys)
            rotations = TickKeys<gl3dw::Quat>(channel->mRotationKeys, channel->mNumRotationKeys, m_animation,
                                              MirrorQuat);
        if (channel->mNumScalingKeys)
            scales =
                TickKeys<gl3dw::Vec3>(channel->mScalingKeys, channel->mNumScalingKeys, m_animation, Plain);
        looping = channel->mPostState == aiAnimBehaviour_REPEAT;
        // More than one rotation key counts as turning, without comparing the values. An even
        // scale gives the same result before or after a rotation, so it needs no note.
        for (unsigned k = 0; k < channel->mNumScalingKeys; ++k)
            if (NonUniform(channel->mScalingKeys[k].mValue) &&
                (rotations.size() > 1 || Turned(rest.rotation)))
                m_notes.Add("node " + kf.name +
                            ": its uneven scale is applied after its rotation, not before");
    }
    else if (NonUniform(rest.scale) && Turned(rest.rotation))
    {
        m_notes.Add("node " + kf.name + ": its uneven scale is applied after its rotation, not before");
    }
    kf.tracks = {LinearVectorTrack("POST", positions), RotationTrack(rotations),
                 LinearVectorTrack("SCLT", scales)};
    for (gl3dw::Track& track : kf.tracks)
        SetLooping(track, looping);
}

// Uses up one id per call. UniqueName reads m_nextId without advancing it, so a nameless node with
// id 5 is called "Node5" if it is named just before this call.
gl3dw::Node& SceneBuilder::AddKeyframeNode(gl3dw::NodeKind kind, const std::string& name, uint16_t parentId)
{
    return m_out.AddNode(kind, name, m_nextId++, parentId);
}

std::string SceneBuilder::UniqueName(const aiNode& node)
{
    std::string name = node.mName.C_Str();
    if (name.empty())
        name = "Node" + std::to_string(m_nextId);
    std::string unique = name;
    // Three nodes called "Arm" become "Arm", "Arm.2" and "Arm.3"; a suffix already in use is
    // skipped.
    for (int n = 2; m_names.count(unique); ++n)
        unique = name + "." + std::to_string(n);
    if (unique != name)
        m_notes.Add("node " + name + ": its name is taken; it is called " + unique);
    m_names.insert(unique);
    return unique;
}

} // namespace converter
