// The object list, camera and light chunks of the GL3D file reader.
#include "GL3D/File.h"

#include "GL3D/Camera.h"
#include "GL3D/Light.h"
#include "GL3D/Scene.h"

#include <memory>

namespace
{

using GL3D_Format::LIGHTFLAG_ON;
using GL3D_Format::LIGHTFLAG_SECOND;
using GL3D_Format::LIGHTFLAG_SHADOW;
using GL3D_Format::LIGHTFLAG_SPOT;

// A distance of exactly 0 gives no attenuation rather than an infinite one.
float Attenuation(float distance)
{
    // The factor is the plain reciprocal, so a distance of 200 becomes 0.005.
    return distance != 0.0f ? 1.0f / distance : 0.0f;
}

} // namespace

bool GL3D_File::ReadObjectList(const GL3D_FileChunk& chunk)
{
    return ForEachChild(chunk, 8,
                        [&](const GL3D_FileChunk& child)
                        {
                            // Meshes and dummies share one reader and are told apart by its flag.
                            // A tag not listed here returns true, so an unfamiliar child counts as
                            // handled and not as a failure.
                            switch (child.tag)
                            {
                            case GL3D_Format::MESH.Value():
                                return ReadMesh(child, false);
                            case GL3D_Format::DUMMY.Value():
                                return ReadMesh(child, true);
                            case GL3D_Format::CAMERA.Value():
                                return ReadCamera(child);
                            case GL3D_Format::LIGHT.Value():
                                return ReadLight(child);
                            default:
                                return true;
                            }
                        });
}

// The cursor moves on with every read, so the order of these statements is the layout of the
// record and can't be rearranged.
bool GL3D_File::ReadCamera(const GL3D_FileChunk& chunk)
{
    GL3D_FileCursor in(chunk, 8);
    auto camera = std::make_unique<GL3D_CAMERA>();
    camera->SetName(in.String());
    in.Skip(1);
    camera->position = in.Vec3();
    camera->target = in.Vec3();
    camera->fov = in.F32();
    camera->nearPlane = in.F32();
    camera->farPlane = in.F32();
    in.Skip(8);
    camera->roll = in.F32();
    // One check after the last read covers the whole record. It has to come before Add: on failure
    // the unique_ptr destroys the half-read camera and the scene never receives it.
    if (!RefuseIfShort(in, chunk, "the camera record"))
    {
        return false;
    }
    m_scene->Add(std::move(camera));
    return true;
}

bool GL3D_File::ReadLight(const GL3D_FileChunk& chunk)
{
    GL3D_FileCursor in(chunk, 8);
    auto light = std::make_unique<GL3D_LIGHT>();
    light->SetName(in.String());
    // One byte holds all four switches. The spot bit is used twice: for the type here, and below
    // to decide whether more fields follow.
    const uint8_t flags = in.U8();
    light->on = (flags & LIGHTFLAG_ON) ? 1 : 0;
    light->secondFlag = (flags & LIGHTFLAG_SECOND) ? 1 : 0;
    light->type = (flags & LIGHTFLAG_SPOT) ? GL3D_LIGHT_SPOT : GL3D_LIGHT_OMNI;
    light->shadowOn = (flags & LIGHTFLAG_SHADOW) ? 1 : 0;
    light->position = in.Vec3();
    const CVector3 colour = in.Vec3();
    light->colour[0] = colour.x;
    light->colour[1] = colour.y;
    light->colour[2] = colour.z;
    light->colour[3] = 1.0f;
    light->linearAttenuationDistance = in.F32();
    light->quadraticAttenuationDistance = in.F32();
    light->multiplier = in.F32();
    // The distances stay as read, while GL3D_LIGHT::Apply works from these reciprocals.
    light->linearAttenuation = Attenuation(light->linearAttenuationDistance);
    light->quadraticAttenuation = Attenuation(light->quadraticAttenuationDistance);
    // An omni record ends with the multiplier. Reading a target and cone for it would consume
    // bytes that aren't part of its fields.
    if (flags & LIGHTFLAG_SPOT)
    {
        light->target = in.Vec3();
        light->hotspot = in.F32();
        light->falloff = in.F32();
    }
    if (!RefuseIfShort(in, chunk, "the light record"))
    {
        return false;
    }
    m_scene->Add(std::move(light));
    return true;
}
