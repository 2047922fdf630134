// The first animation of an Assimp scene, as Assimp plays it: each channel's keys interpolated
// linearly (positions, scales) and by the shorter arc (rotations), held at both ends, and nodes
// without a channel kept at their rest transform. Used where a value must be sampled rather than
// carried over key by key (the roll of a camera that its node turns), and to map times to ticks.
#pragma once

#include "Space.h"

#include <assimp/scene.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace converter
{

class NodeAnimation
{
public:
    // `animation` may be null: then every node rests.
    explicit NodeAnimation(const aiAnimation* animation);

    const aiNodeAnim* Channel(const aiNode& node) const;
    int32_t ToTicks(double sourceTime) const;
    double ToSource(double ticks) const;
    int32_t EndTicks() const { return ToTicks(m_duration); }

    Pose PoseAt(const aiNode& node, double sourceTime) const;
    aiMatrix4x4 WorldAt(const aiNode& node, double sourceTime) const;

    // Source times of every key of the node and its ancestors, sorted and distinct.
    std::vector<double> KeyTimesUpTo(const aiNode& node) const;

private:
    std::map<std::string, const aiNodeAnim*> m_channels;
    double m_ticksPerSecond;
    double m_duration = 0;
};

} // namespace converter
