/*
 * Fills a gl3dw::Scene from fixed formulas, with no random numbers, so the same arguments ask for
 * the same geometry and keys each time. MakeSyntheticScene adds the materials, the camera and the
 * time range, then lets AddNodes and AddSkin append their parts. Neither part needs the other, but
 * both refer to materials by number, so the order of the AddMaterial calls is part of the
 * contract. AddCube and NodeTracks supply the shape and the motion of each node, and AboutY the
 * rotations of nodes and bones.
 */
#include "SyntheticScene.h"

#include <cmath>
#include <string>

namespace bench
{
namespace
{
constexpr int END_TIME = 3200;
constexpr int KEY_TIMES[] = {0, 1000, 2000, END_TIME};

gl3dw::Quat AboutY(float angle)
{
    // Quaternion as x, y, z, w, built from half the angle; the axis has length 1, so the result is
    // a unit quaternion.
    return {0.0f, std::sin(angle * 0.5f), 0.0f, std::cos(angle * 0.5f)};
}

void AddCube(gl3dw::Mesh& mesh, float size, uint8_t material)
{
    // The bits of the corner number pick the signs of x, y and z: corner 5 (binary 101) is (size,
    // -size, size).
    for (int corner = 0; corner < 8; ++corner)
        mesh.vertices.push_back(
            {corner & 1 ? size : -size, corner & 2 ? size : -size, corner & 4 ? size : -size});
    // Corners in order around each side. All six wind alike, with (q1 - q0) x (q2 - q0) pointing
    // into the cube; a new side must keep this or culling would treat it differently from the
    // others.
    const uint16_t quads[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1},
                                  {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    for (const auto& q : quads)
    {
        mesh.faces.push_back({q[0], q[1], q[2], 0});
        mesh.faces.push_back({q[0], q[2], q[3], 0});
    }
    mesh.smoothingGroups.assign(mesh.faces.size(), 1);
    mesh.allFacesMaterial = material;
}

// Position keys with tangents and some ease; rotation keys turning about y, one of them past a turn.
std::vector<gl3dw::Track> NodeTracks(int node, gl3dw::Vec3 base)
{
    gl3dw::Track position{"POST", 0x2001, 0, 0, {}};
    gl3dw::Track rotation{"ROTT", 0x2001, 0, 0, {}};
    float turned = 0.0f;
    for (int k = 0; k < 4; ++k)
    {
        const float phase = 0.37f * float(node) + 1.3f * float(k);
        gl3dw::Key key;
        key.time = KEY_TIMES[k];
        key.easeFrom = k == 1 ? 0.3f : 0.0f;
        key.easeTo = k == 2 ? 0.2f : 0.0f;
        key.vector = {base.x + 8.0f * std::sin(phase), base.y + 6.0f * std::cos(phase),
                      base.z + 5.0f * float(k)};
        key.vectorIn = key.vectorOut = {2.0f * std::cos(phase), -std::sin(phase), 1.0f};
        position.keys.push_back(key);

        gl3dw::Key turn;
        turn.time = KEY_TIMES[k];
        // The angle is the step from the previous key, while the quaternions hold the running
        // total: steps 0, 0.8, 0.8, 7.0 give 0, 0.8, 1.6, 8.6. The last step exceeds 2 pi, which a
        // quaternion alone cannot express.
        turn.angle = k == 0 ? 0.0f : (k == 3 ? 7.0f : 0.8f);
        turned += turn.angle;
        turn.axis = {0, 1, 0};
        turn.rotation = turn.rotationIn = turn.rotationOut = AboutY(turned);
        rotation.keys.push_back(turn);
    }
    return {position, rotation};
}

void AddNodes(gl3dw::Scene& scene)
{
    const int firstTransparent = SYNTHETIC_NODES - SYNTHETIC_TRANSPARENT;
    uint16_t root = 0;
    for (int i = 0; i < SYNTHETIC_NODES; ++i)
    {
        const std::string name = "Node" + std::to_string(i);
        const bool isRoot = i % 5 == 0;
        // Nodes 0 to 799 take material 0; from 800 on, even nodes take 1 and odd nodes 2.
        const uint8_t material = i < firstTransparent ? 0 : uint8_t(1 + i % 2);
        AddCube(scene.AddMesh(name), isRoot ? 6.0f : 3.0f, material);
        const int group = i / 5;
        // Roots stand on a grid of 20 columns and 10 rows: node 185 is group 37, column 17, row 1,
        // so x = 315 and y = -200. Children get small offsets of 12 to 48 instead.
        const gl3dw::Vec3 base = isRoot ? gl3dw::Vec3{-450.0f + 45.0f * float(group % 20),
                                                      -250.0f + 50.0f * float(group / 20), 0.0f}
                                        : gl3dw::Vec3{12.0f * float(i % 5), 0.0f, 0.0f};
        if (isRoot)
            root = uint16_t(i);
        // The node number doubles as its id, and 0xFFFF marks no parent. A root comes before its
        // four children, so node 7 finds root already at 5.
        gl3dw::Node& node = scene.AddNode(gl3dw::NodeKind::Mesh, name, uint16_t(i), isRoot ? 0xFFFF : root);
        node.tracks = NodeTracks(i, base);
    }
}

void AddSkin(gl3dw::Scene& scene)
{
    gl3dw::Mesh& mesh = scene.AddMesh("Skin");
    for (int r = 0; r < SKIN_ROWS; ++r)
        for (int c = 0; c < SKIN_COLUMNS; ++c)
            mesh.vertices.push_back({-300.0f + 3.0f * float(c), -150.0f + 3.0f * float(r), 50.0f});
    for (int r = 0; r + 1 < SKIN_ROWS; ++r)
    {
        for (int c = 0; c + 1 < SKIN_COLUMNS; ++c)
        {
            // The highest index is 19,999, which fits the 16-bit face indices; a grid of more than
            // 65,536 vertices would wrap here.
            const uint16_t a = uint16_t(r * SKIN_COLUMNS + c), b = uint16_t(a + 1);
            const uint16_t d = uint16_t(a + SKIN_COLUMNS), e = uint16_t(d + 1);
            mesh.faces.push_back({a, b, e, 0});
            mesh.faces.push_back({a, e, d, 0});
        }
    }
    mesh.smoothingGroups.assign(mesh.faces.size(), 1);
    mesh.allFacesMaterial = 3;
    mesh.boneWeights.resize(SKIN_BONES);
    for (int b = 0; b < SKIN_BONES; ++b)
    {
        gl3dw::Bone bone;
        bone.bind.m[10] = -10.0f * float(b); // translation row, y
        for (int k = 0; k < 8; ++k)
        {
            // Keys run from 400 to 3200, so the last one falls on END_TIME.
            const uint32_t time = uint32_t(k + 1) * 400;
            const float angle = 0.2f * float(k + b);
            bone.positionKeys.push_back({time, {float(k), float(b), 0.0f}});
            bone.rotationKeys.push_back({time, AboutY(angle)});
        }
        mesh.bones.push_back(bone);
    }
    const uint32_t vertices = uint32_t(mesh.vertices.size());
    for (uint32_t v = 0; v < vertices; ++v)
    {
        const gl3dw::Vec3& p = mesh.vertices[v];
        const uint32_t first = v % SKIN_BONES;
        // Each vertex hangs on two neighbouring bones with weights that sum to 1; bone 29 pairs
        // with bone 0. The stored position is the vertex less the bone's bind translation, hence y
        // + 10 * bone.
        mesh.boneWeights[first].push_back({v, 0.7f, {p.x, p.y + 10.0f * float(first), p.z}});
        const uint32_t second = (first + 1) % SKIN_BONES;
        mesh.boneWeights[second].push_back({v, 0.3f, {p.x, p.y + 10.0f * float(second), p.z}});
    }
}
} // namespace

gl3dw::Scene MakeSyntheticScene(bool withNodes, bool withSkin)
{
    gl3dw::Scene scene;
    // These become materials 0 to 3, the numbers AddNodes and AddSkin write into their meshes.
    scene.AddMaterial("Solid");
    scene.AddMaterial("Glass").transparency = 0.5f;
    gl3dw::Material& twoSided = scene.AddMaterial("GlassTwoSided");
    twoSided.transparency = 0.6f;
    twoSided.flags = 1;
    scene.AddMaterial("SkinMaterial");
    gl3dw::Camera& camera = scene.AddCamera("Cam");
    camera.position = {0.0f, 0.0f, -700.0f};
    camera.target = {0.0f, 0.0f, 0.0f};
    camera.fov = 1.2f;
    gl3dw::Animation& animation = scene.AddAnimation();
    animation.start = 0;
    animation.end = END_TIME;
    if (withNodes)
        AddNodes(scene);
    if (withSkin)
        AddSkin(scene);
    return scene;
}
} // namespace bench
