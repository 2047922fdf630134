/*
 * Samples one Assimp animation at arbitrary times and converts between its clock and GL3D ticks.
 * The constructor indexes the channels by node name. PoseAt starts from a node's rest pose and
 * replaces the parts its channel has keys for, and WorldAt multiplies such poses up the parent
 * chain. Both take source times, so a caller holding GL3D ticks goes through ToSource first.
 */
#include "NodeAnimation.h"

#include "converter/Convert.h"

#include <algorithm>
#include <cmath>

namespace converter
{
namespace
{
// The segment holding `time`: its first key and how far along it is; clamped at both ends.
template <typename KeyT> const KeyT* Segment(const KeyT* keys, unsigned count, double time, double& u)
{
    u = 0;
    // Reading keys[0] needs at least one key; Interpolate returns before this call when there are
    // none.
    if (time <= keys[0].mTime || count == 1)
        return keys;
    for (unsigned k = 0; k + 1 < count; ++k)
    {
        if (time < keys[k + 1].mTime)
        {
            // Earlier passes have ruled out times before keys[k], so the divisor is positive even
            // where two keys share a time. Keys at 10 and 20 with time 15 give u = 0.5.
            u = (time - keys[k].mTime) / (keys[k + 1].mTime - keys[k].mTime);
            return keys + k;
        }
    }
    return keys + count - 1;
}

// Keys of one kind at `time`: the rest value without keys, else `blend` between the segment's keys.
template <typename KeyT, typename Value, typename Blend>
Value Interpolate(const KeyT* keys, unsigned count, double time, Value rest, Blend blend)
{
    if (!count)
        return rest;
    double u;
    const KeyT* key = Segment(keys, count, time, u);
    // u is also 0 on the last key, so this test keeps key[1] from being read past the end of the
    // array.
    return u == 0 ? key->mValue : blend(key->mValue, key[1].mValue, float(u));
}

aiVector3D Lerp(const aiVector3D& a, const aiVector3D& b, float u)
{
    return a + (b - a) * u;
}

aiQuaternion ShorterSlerp(const aiQuaternion& a, const aiQuaternion& b, float u)
{
    aiQuaternion out;
    aiQuaternion::Interpolate(out, a, b, u);
    return out.Normalize();
}
} // namespace

NodeAnimation::NodeAnimation(const aiAnimation* animation)
    : m_ticksPerSecond(animation ? TicksPerSecond(*animation) : DEFAULT_TICKS_PER_SECOND)
{
    if (!animation)
        return;
    m_duration = animation->mDuration;
    // emplace keeps the first channel when two carry the same node name.
    for (unsigned c = 0; c < animation->mNumChannels; ++c)
        m_channels.emplace(animation->mChannels[c]->mNodeName.C_Str(), animation->mChannels[c]);
}

const aiNodeAnim* NodeAnimation::Channel(const aiNode& node) const
{
    const auto found = m_channels.find(node.mName.C_Str());
    return found == m_channels.end() ? nullptr : found->second;
}

int32_t NodeAnimation::ToTicks(double sourceTime) const
{
    return int32_t(std::lround(sourceTime / m_ticksPerSecond * GL3D_TICKS_PER_SECOND));
}

double NodeAnimation::ToSource(double ticks) const
{
    return ticks / GL3D_TICKS_PER_SECOND * m_ticksPerSecond;
}

Pose NodeAnimation::PoseAt(const aiNode& node, double sourceTime) const
{
    Pose pose = Decompose(node.mTransformation);
    if (const aiNodeAnim* channel = Channel(node))
    {
        pose.position =
            Interpolate(channel->mPositionKeys, channel->mNumPositionKeys, sourceTime, pose.position, Lerp);
        pose.rotation = Interpolate(channel->mRotationKeys, channel->mNumRotationKeys, sourceTime,
                                    pose.rotation, ShorterSlerp);
        pose.scale =
            Interpolate(channel->mScalingKeys, channel->mNumScalingKeys, sourceTime, pose.scale, Lerp);
    }
    return pose;
}

aiMatrix4x4 NodeAnimation::WorldAt(const aiNode& node, double sourceTime) const
{
    const aiMatrix4x4 local = Compose(PoseAt(node, sourceTime));
    // The parent's matrix stands on the left because Assimp transforms column vectors. The whole
    // chain is recomputed on each call.
    return node.mParent ? WorldAt(*node.mParent, sourceTime) * local : local;
}

std::vector<double> NodeAnimation::KeyTimesUpTo(const aiNode& node) const
{
    std::vector<double> times;
    // Ancestors count because a key on one of them moves this node in world space too.
    for (const aiNode* n = &node; n; n = n->mParent)
    {
        const aiNodeAnim* channel = Channel(*n);
        if (!channel)
            continue;
        for (unsigned k = 0; k < channel->mNumPositionKeys; ++k)
            times.push_back(channel->mPositionKeys[k].mTime);
        for (unsigned k = 0; k < channel->mNumRotationKeys; ++k)
            times.push_back(channel->mRotationKeys[k].mTime);
        for (unsigned k = 0; k < channel->mNumScalingKeys; ++k)
            times.push_back(channel->mScalingKeys[k].mTime);
    }
    std::sort(times.begin(), times.end());
    // unique removes equal neighbours, hence the sort before it; times that differ by a fraction
    // stay separate.
    times.erase(std::unique(times.begin(), times.end()), times.end());
    return times;
}

} // namespace converter
