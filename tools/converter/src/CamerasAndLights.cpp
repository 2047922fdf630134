// The cameras and lights of SceneBuilder. Assimp places them in the space of the node they are
// named after; their keyframe nodes hang below that node's, so the engine moves them with it.
#include "SceneBuilder.h"

#include "Space.h"
#include "Tracks.h"

#include <algorithm>
#include <cmath>

namespace converter
{
namespace
{
constexpr float PI = 3.14159265f;
constexpr int32_t ROLL_SAMPLE_TICKS = 160; // one frame of the scene clock
constexpr size_t MAX_ROLL_SAMPLES = 4000;

float Dot(const gl3dw::Vec3& a, const gl3dw::Vec3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

gl3dw::Vec3 WorldPoint(const aiMatrix4x4& world, const aiVector3D& p)
{
    return Mirror(world * p);
}

// The roll that makes the engine's look-at view (yaw and pitch from the viewing direction) show
// `up` as its up direction; both vectors in the engine's space.
float RollFor(const gl3dw::Vec3& direction, const gl3dw::Vec3& up)
{
    const float length = std::sqrt(Dot(direction, direction));
    if (length <= 0)
        return 0;
    const float yaw = -std::atan2(direction.x, direction.z);
    const float pitch = std::asin(std::clamp(direction.y / length, -1.0f, 1.0f));
    const float cy = std::cos(yaw), sy = std::sin(yaw), cp = std::cos(pitch), sp = std::sin(pitch);
    const gl3dw::Vec3 side{cy, 0, sy};
    const gl3dw::Vec3 level{sp * sy, cp, -sp * cy};
    return std::atan2(-Dot(up, side), Dot(up, level));
}

float CameraRoll(const aiCamera& camera, const aiMatrix4x4& world)
{
    const gl3dw::Vec3 eye = WorldPoint(world, camera.mPosition);
    const gl3dw::Vec3 target = WorldPoint(world, camera.mPosition + camera.mLookAt);
    const gl3dw::Vec3 up = Mirror(aiMatrix3x3(world) * camera.mUp);
    return RollFor({target.x - eye.x, target.y - eye.y, target.z - eye.z}, up);
}

// Keeps consecutive angles within half a turn of each other, so that the track turns the short way.
float Unwrapped(float angle, float previous)
{
    while (angle - previous > PI)
        angle -= 2 * PI;
    while (angle - previous < -PI)
        angle += 2 * PI;
    return angle;
}

float Degrees(float radians)
{
    return radians * 180.0f / PI;
}

gl3dw::Vec3 Sum(const aiVector3D& a, const aiVector3D& b)
{
    return Mirror(a + b);
}
} // namespace

void SceneBuilder::AddCamera(const aiCamera& source, const aiNode& node, uint16_t nodeId)
{
    const std::string name = source.mName.C_Str();
    const aiMatrix4x4 world = m_animation.WorldAt(node, 0);
    gl3dw::Camera& camera = m_out.AddCamera(name);
    camera.position = WorldPoint(world, source.mPosition);
    camera.target = WorldPoint(world, source.mPosition + source.mLookAt);
    // Assimp's header calls this the half angle, but its importers fill in the whole one (Collada's
    // xfov, the 45 degrees of an ASE default camera, glTF's yfov times the aspect), as the engine wants.
    camera.fov = source.mHorizontalFOV;
    if (source.mOrthographicWidth > 0 || source.mHorizontalFOV <= 0)
    {
        m_notes.Add("camera " + name + ": orthographic views are not converted; it gets a 45 degree view");
        camera.fov = PI / 4;
    }
    camera.farClip = source.mClipPlaneFar;
    camera.nearClip = source.mClipPlaneNear;
    if (camera.nearClip <= 0)
    {
        camera.nearClip = std::max(camera.farClip * 1e-4f, 1e-3f);
        m_notes.Add("camera " + name + ": a near distance of 0 leaves no depth; it gets " +
                    std::to_string(camera.nearClip));
    }
    camera.roll = CameraRoll(source, world);

    gl3dw::Node& kf = AddKeyframeNode(gl3dw::NodeKind::Camera, name, nodeId);
    kf.tracks = {ConstantVectorTrack("POST", Mirror(source.mPosition)),
                 ConstantFloatTrack("FOVT", camera.fov), RollTrack(source, node)};
    AddKeyframeNode(gl3dw::NodeKind::CameraTarget, name, nodeId).tracks = {
        ConstantVectorTrack("POST", Sum(source.mPosition, source.mLookAt))};
}

gl3dw::Track SceneBuilder::RollTrack(const aiCamera& camera, const aiNode& node)
{
    // A turning node turns the camera about its view too: that roll is sampled frame by frame.
    const int32_t end = m_animation.EndTicks();
    if (m_animation.KeyTimesUpTo(node).size() < 2 || end <= 0)
        return ConstantFloatTrack("ROLT", CameraRoll(camera, m_animation.WorldAt(node, 0)));
    const int32_t step = std::max<int32_t>(ROLL_SAMPLE_TICKS, int32_t(end / MAX_ROLL_SAMPLES) + 1);
    std::vector<TimedValue<float>> samples;
    for (int32_t t = 0;; t = std::min(end, t + step))
    {
        float roll = CameraRoll(camera, m_animation.WorldAt(node, m_animation.ToSource(t)));
        if (!samples.empty())
            roll = Unwrapped(roll, samples.back().value);
        samples.push_back({t, roll});
        if (t == end)
            break;
    }
    return SmoothFloatTrack("ROLT", samples);
}

void SceneBuilder::AddLight(const aiLight& source, const aiNode& node, uint16_t nodeId)
{
    const std::string name = source.mName.C_Str();
    if (source.mType == aiLightSource_AMBIENT)
    {
        m_out.environment =
            gl3dw::Environment{{}, {source.mColorAmbient.r, source.mColorAmbient.g, source.mColorAmbient.b}};
        return;
    }
    const aiMatrix4x4 world = m_animation.WorldAt(node, 0);
    const bool spot = source.mType == aiLightSource_SPOT;
    aiVector3D position = source.mPosition;
    if (source.mType == aiLightSource_DIRECTIONAL)
    {
        // A far omni light in the direction the light comes from stands in for it.
        aiVector3D direction = source.mDirection;
        position = source.mPosition - direction.NormalizeSafe() * 1e4f;
        m_notes.Add("light " + name + ": directional lights become omni lights far away");
    }
    else if (!spot && source.mType != aiLightSource_POINT)
    {
        m_notes.Add("light " + name + ": area and other lights become omni lights");
    }
    gl3dw::Light& light = m_out.AddLight(name);
    light.flags = gl3dw::LIGHT_ON | (spot ? gl3dw::LIGHT_SPOT : 0);
    light.position = WorldPoint(world, position);
    light.target = WorldPoint(world, source.mPosition + source.mDirection);
    // Colours above 1 become a brighter multiplier (it divides the constant attenuation).
    const float brightest =
        std::max({source.mColorDiffuse.r, source.mColorDiffuse.g, source.mColorDiffuse.b});
    const float scale = brightest > 1.0f ? brightest : 1.0f;
    light.colour = {source.mColorDiffuse.r / scale, source.mColorDiffuse.g / scale,
                    source.mColorDiffuse.b / scale};
    light.multiplier = (source.mAttenuationConstant > 0 ? 1.0f / source.mAttenuationConstant : 1.0f) * scale;
    light.linearDistance = source.mAttenuationLinear > 0 ? 1.0f / source.mAttenuationLinear : 0.0f;
    light.quadraticDistance = source.mAttenuationQuadratic > 0 ? 1.0f / source.mAttenuationQuadratic : 0.0f;
    light.hotspot = std::min(180.0f, Degrees(source.mAngleInnerCone));
    light.falloff = std::min(180.0f, Degrees(source.mAngleOuterCone));

    gl3dw::Node& kf =
        AddKeyframeNode(spot ? gl3dw::NodeKind::SpotLight : gl3dw::NodeKind::OmniLight, name, nodeId);
    kf.tracks = {ConstantVectorTrack("POST", Mirror(position)), ConstantVectorTrack("COLT", light.colour)};
    if (spot)
    {
        kf.tracks.push_back(ConstantFloatTrack("FALT", light.falloff));
        kf.tracks.push_back(ConstantFloatTrack("HOTT", light.hotspot));
        AddKeyframeNode(gl3dw::NodeKind::LightTarget, name, nodeId).tracks = {
            ConstantVectorTrack("POST", Sum(source.mPosition, source.mDirection))};
    }
}

} // namespace converter
