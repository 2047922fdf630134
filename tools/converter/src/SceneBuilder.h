// Walks the Assimp node tree parents first and builds the writer scene: one mesh or dummy and one
// keyframe node per Assimp node (its parent node as keyframe parent), and for the nodes that carry
// a camera or a light, that object with keyframe nodes of its own hung below the node's.
#pragma once

#include "NodeAnimation.h"
#include "Notes.h"

#include "gl3d_writer/Model.h"

#include <assimp/scene.h>

#include <map>
#include <set>
#include <string>

namespace converter
{

class SceneBuilder
{
public:
    SceneBuilder(const aiScene& source, gl3dw::Scene& out, Notes& notes);

    void Build();

private:
    void AddNode(const aiNode& node, uint16_t parentId);
    uint16_t AddObjectNode(const aiNode& node, uint16_t parentId);
    void AddNodeTracks(gl3dw::Node& kf, const aiNode& node);
    void AddCamera(const aiCamera& camera, const aiNode& node, uint16_t nodeId);
    void AddLight(const aiLight& light, const aiNode& node, uint16_t nodeId);
    gl3dw::Track RollTrack(const aiCamera& camera, const aiNode& node);
    gl3dw::Node& AddKeyframeNode(gl3dw::NodeKind kind, const std::string& name, uint16_t parentId);
    std::string UniqueName(const aiNode& node);

    const aiScene& m_source;
    gl3dw::Scene& m_out;
    Notes& m_notes;
    NodeAnimation m_animation;
    gl3dw::Animation* m_keyframes = nullptr;
    std::map<std::string, const aiCamera*> m_cameras;
    std::map<std::string, const aiLight*> m_lights;
    std::set<std::string> m_names;
    uint16_t m_nextId = 0;
};

} // namespace converter
