// The GL3D scene file format, described once for its reader (GL3D/File*) and its writer
// (tools/gl3d_writer): the file header, the chunk tags, and the sizes and flag bits of the records.
// Every field is little-endian; a chunk is a four-character tag, a 32-bit size that counts its
// 8-byte header, and its payload. Depends on nothing but the standard library, so the stand-alone
// writer can include it.
#pragma once

#include <cstdint>
#include <string_view>

namespace GL3D_Format
{

// A four-character chunk tag: as text for the writer, as the four bytes read as one little-endian
// 32-bit value for the reader's comparisons.
struct Tag
{
    char text[5];

    constexpr uint32_t Value() const
    {
        return static_cast<uint32_t>(static_cast<uint8_t>(text[0])) |
               static_cast<uint32_t>(static_cast<uint8_t>(text[1])) << 8 |
               static_cast<uint32_t>(static_cast<uint8_t>(text[2])) << 16 |
               static_cast<uint32_t>(static_cast<uint8_t>(text[3])) << 24;
    }
    constexpr std::string_view Text() const { return {text, 4}; }
};

// The file header: magic, version, header size, then reserved bytes up to the header size.
inline constexpr Tag MAGIC{"KVLF"};
inline constexpr uint16_t VERSION = 0x0500;
inline constexpr uint32_t HEADER_SIZE = 15;
inline constexpr uint32_t HEADER_RESERVED = HEADER_SIZE - 4 - 2 - 4;
inline constexpr uint32_t CHUNK_HEADER_SIZE = 8;

// The main chunk and its children.
inline constexpr Tag MAIN{"MAIN"};
inline constexpr Tag ENVIRONMENT{"ENVT"};
inline constexpr Tag MATERIAL_LIBRARY{"MTLS"};
inline constexpr Tag OBJECT_LIST{"OBJS"};
inline constexpr Tag ANIMATION{"ANIM"};

// A material library's children.
inline constexpr Tag MATERIAL{"MATD"};
inline constexpr Tag BITMAP{"BITM"};

// An object list's children.
inline constexpr Tag MESH{"MESH"};
inline constexpr Tag DUMMY{"DUMY"};
inline constexpr Tag CAMERA{"CAM "};
inline constexpr Tag LIGHT{"LIT "};

// A mesh's children.
inline constexpr Tag VERTICES{"VRTS"};
inline constexpr Tag EXTRA_VERTICES{"EXVI"};
inline constexpr Tag VERTEX_COLOURS{"VCOL"};
inline constexpr Tag NORMALS{"NRML"};
inline constexpr Tag FACES{"FACE"};
inline constexpr Tag SMOOTHING_GROUPS{"SMTH"};
inline constexpr Tag TEXTURE_COORDINATES{"TCRD"};
inline constexpr Tag FACE_MATERIALS{"FMAT"};
inline constexpr Tag SKELETON{"BONS"};
inline constexpr Tag BONE_WEIGHTS{"BONW"};

// An animation's keyframe nodes, by kind.
inline constexpr Tag NODE_CAMERA{"ADCM"};
inline constexpr Tag NODE_CAMERA_TARGET{"ADCT"};
inline constexpr Tag NODE_OMNI_LIGHT{"ADOL"};
inline constexpr Tag NODE_LIGHT_TARGET{"ADLT"};
inline constexpr Tag NODE_SPOT_LIGHT{"ADSL"};
inline constexpr Tag NODE_MESH{"ADMH"};
inline constexpr Tag NODE_AMBIENT{"ADAL"};

// A node's children: its header, its tracks and a mesh's morph track.
inline constexpr Tag NODE_HEADER{"AHDR"};
inline constexpr Tag TRACK_POSITION{"POST"};
inline constexpr Tag TRACK_ROTATION{"ROTT"};
inline constexpr Tag TRACK_SCALE{"SCLT"};
inline constexpr Tag TRACK_COLOUR{"COLT"};
inline constexpr Tag TRACK_VISIBILITY{"VIST"};
inline constexpr Tag TRACK_FOV{"FOVT"};
inline constexpr Tag TRACK_ROLL{"ROLT"};
inline constexpr Tag TRACK_FALLOFF{"FALT"};
inline constexpr Tag TRACK_HOTSPOT{"HOTT"};
inline constexpr Tag MORPH_TRACK{"MPHT"};

// Mesh list records.
inline constexpr uint32_t VERTEX_SIZE = 12;      // x, y, z
inline constexpr uint32_t EXTRA_VERTEX_SIZE = 4; // the source vertex
inline constexpr uint32_t COLOUR_SIZE = 3;       // r, g, b bytes
inline constexpr uint32_t NORMAL_SIZE = 12;      // x, y, z
inline constexpr uint32_t FACE_SIZE = 8;         // a, b, c and a word the reader skips
inline constexpr uint32_t SMOOTHING_GROUP_SIZE = 4;
inline constexpr uint32_t TEXCOORD_SIZE = 8;      // u, v (v as stored, not flipped)
inline constexpr uint8_t FACE_MATERIALS_ALL = 0;  // one material for every face
inline constexpr uint8_t FACE_MATERIALS_EACH = 1; // a counted list, one per face
inline constexpr uint16_t MESHFLAG_HIDDEN = 4;

// Skeleton records: a bone is parent, child count, 4x3 bind matrix, position and rotation key
// counts at the least.
inline constexpr uint32_t BONE_RECORD_MIN = 4 + 4 + 48 + 4 + 4;
inline constexpr uint32_t BONE_POSITION_KEY_SIZE = 16; // time, x, y, z
inline constexpr uint32_t BONE_ROTATION_KEY_SIZE = 20; // time, x, y, z, w
inline constexpr uint8_t WEIGHTS_WITH_POSITIONS = 1;
inline constexpr uint32_t INFLUENCE_SIZE = 8;                // vertex, weight
inline constexpr uint32_t INFLUENCE_WITH_POSITION_SIZE = 20; // and the bone-space position

// Material records.
inline constexpr uint32_t TRANSPARENCY_ADDITIVE = 2;
inline constexpr uint32_t MAP_DIFFUSE = 1;
inline constexpr uint32_t MAP_OPACITY = 2;
inline constexpr uint32_t MAP_REFLECTION = 4;

// Light flag bits.
inline constexpr uint8_t LIGHTFLAG_ON = 1;
inline constexpr uint8_t LIGHTFLAG_SECOND = 2;
inline constexpr uint8_t LIGHTFLAG_SPOT = 8;
inline constexpr uint8_t LIGHTFLAG_SHADOW = 16;

// Animation records: the header (ticks per frame, frames per second, start, end) before the nodes,
// and the keys of the tracks, each led by time and the two ease values.
inline constexpr uint32_t ANIMATION_HEADER_END = CHUNK_HEADER_SIZE + 16;
inline constexpr uint16_t TCB_CONTROL_CLASS_ID = 0x2001;
inline constexpr uint32_t VECTOR_KEY_SIZE = 48;   // and value, in and out vectors
inline constexpr uint32_t ROTATION_KEY_SIZE = 76; // and angle, axis, value, out and in quaternions
inline constexpr uint32_t FLOAT_KEY_SIZE = 24;    // and value, in and out
inline constexpr uint32_t MORPH_KEY_SIZE = 18;    // time, target, tension, continuity, bias

} // namespace GL3D_Format
