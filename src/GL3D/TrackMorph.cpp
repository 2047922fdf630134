/*
 * Blends a mesh's vertices from up to four target meshes, chosen and weighted by the keys around a
 * time. The counts come first, because setting one replaces its arrays; then names and keys, then
 * Finish for the time range and Prepare for the coefficients and mesh pointers. After that,
 * Evaluate gets keys and weights from ComputeBlend, turns the keys into meshes through TargetOf
 * and writes the mesh's deformed arrays. When there is nothing to blend, the mesh stays as it was.
 */
#include "GL3D/TrackMorph.h"

#include "GL3D/Mesh.h"
#include "GL3D/Track.h"

#include <algorithm>
#include <cmath>

void GL3D_MORPHTRACK::SetOutOfRange(uint8_t before, uint8_t after)
{
    ortBefore = before;
    ortAfter = after;
}

void GL3D_MORPHTRACK::SetTargetCount(uint32_t count)
{
    targetCount = count;
    targets.assign(count, nullptr);
    targetNames.assign(count, std::string());
}

void GL3D_MORPHTRACK::SetTargetName(uint32_t index, const char* name)
{
    if (index < targetCount && name)
    {
        targetNames[index] = name;
    }
}

void GL3D_MORPHTRACK::SetKeyCount(uint32_t count)
{
    keyCount = count;
    keys = std::make_unique<GL3D_MORPHKEY[]>(count);
}

GL3D_MORPHKEY* GL3D_MORPHTRACK::Key(uint32_t index)
{
    return index < keyCount ? &keys[index] : nullptr;
}

void GL3D_MORPHTRACK::Finish()
{
    firstTime = keyCount ? keys[0].time : 0;
    lastTime = keyCount ? keys[keyCount - 1].time : 0;
}

void GL3D_MORPHTRACK::Prepare(const std::function<GL3D_MESH*(const char*)>& findMesh)
{
    for (uint32_t k = 0; k < keyCount; ++k)
    {
        GL3D_MORPHKEY& key = keys[k];
        // Each tangent mixes the chord from the previous key with the chord to the next one. With
        // tension, continuity and bias at 0 all four coefficients are 0.5, so a tangent is half
        // the difference between the two neighbours' values.
        const float a = (1.0f - key.tension) * 0.5f;
        key.inPrevious = a * (1.0f - key.continuity) * (1.0f + key.bias);
        key.inNext = a * (1.0f + key.continuity) * (1.0f - key.bias);
        key.outPrevious = a * (1.0f + key.continuity) * (1.0f + key.bias);
        key.outNext = a * (1.0f - key.continuity) * (1.0f - key.bias);
    }
    for (uint32_t i = 0; i < targetCount; ++i)
    {
        // Evaluate uses these pointers without another lookup, so the meshes must stay alive for
        // as long as the track is evaluated, or Prepare must run again.
        targets[i] = targetNames[i].empty() ? nullptr : findMesh(targetNames[i].c_str());
    }
}

GL3D_MESH* GL3D_MORPHTRACK::TargetOf(uint32_t key) const
{
    if (key >= keyCount || keys[key].target >= targetCount)
    {
        return nullptr;
    }
    return targets[keys[key].target];
}

int64_t GL3D_MORPHTRACK::FindSegment(float mapped) const
{
    // Before tick 0 every key lies ahead; past the u32 range every key lies behind.
    if (mapped < 0.0f)
    {
        return -1;
    }
    // 4294967040 is the largest float below 2^32; a greater one would not fit the conversion to
    // uint32_t. The fraction is dropped, so with a first key at 10 a time of 10.5 still finds that
    // key.
    const uint32_t ticks = mapped >= 4294967040.0f ? UINT32_MAX : static_cast<uint32_t>(mapped);
    uint32_t j = 0;
    while (j < keyCount && keys[j].time < ticks)
    {
        ++j;
    }
    if (j == keyCount)
    {
        return keyCount - 1;
    }
    if (j == 0)
    {
        return keys[0].time == ticks ? 0 : -1;
    }
    return j - 1;
}

bool GL3D_MORPHTRACK::ComputeBlend(float t, GL3D_MORPHBLEND& blend) const
{
    if (keyCount < 2)
    {
        return false;
    }
    const float mapped = MapTrackTime(t, firstTime, lastTime, ortBefore, ortAfter);
    const int64_t segment = FindSegment(mapped);
    if (segment < 0)
    {
        return false;
    }
    const uint32_t last = keyCount - 1;
    const uint32_t a = static_cast<uint32_t>(segment);
    const uint32_t b = a == last ? a : a + 1;
    float u = 0.0f;
    // Keys out of order or sharing a tick give no segment to run through: hold the earlier key.
    if (a != b && keys[b].time > keys[a].time)
    {
        u = (mapped - static_cast<float>(keys[a].time)) / static_cast<float>(keys[b].time - keys[a].time);
    }
    blend.from = a;
    blend.to = b;
    blend.u = u;

    auto set = [&blend](std::initializer_list<uint32_t> ks, std::initializer_list<float> ws)
    {
        // The two lists must be equally long and hold at most four entries, the size of the
        // blend's arrays.
        blend.count = 0;
        auto w = ws.begin();
        for (uint32_t k : ks)
        {
            blend.keys[blend.count] = k;
            blend.weights[blend.count++] = *w++;
        }
    };
    // One key at full weight also serves the last key, where a and b are the same, and the held
    // segments above.
    if (a == b || u == 0.0f)
    {
        set({a}, {1.0f});
        return true;
    }
    if (keyCount == 2)
    {
        set({a, b}, {1.0f - u, u});
        return true;
    }
    // Tangents are sums of differences between key values, so the Hermite sum can be rearranged
    // into one weight per key, and the weights add up to 1. At u = 0.5 with tension, continuity
    // and bias 0, the four-key case gives -0.0625, 0.5625, 0.5625 and -0.0625.
    const float u2 = u * u, u3 = u2 * u;
    const float h1 = 2.0f * u3 - 3.0f * u2 + 1.0f;
    const float h2 = 3.0f * u2 - 2.0f * u3;
    const float h3 = u3 - 2.0f * u2 + u;
    const float h4 = u3 - u2;
    const GL3D_MORPHKEY& ka = keys[a];
    const GL3D_MORPHKEY& kb = keys[b];
    if (a == 0)
    {
        // The first key's out tangent: (1 - tension)/2 times three chords minus the next key's in tangent.
        const float c = (1.0f - ka.tension) * 0.5f * h3;
        const float e = h4 - c;
        set({0, 1, 2}, {h1 - 3.0f * c - e * kb.inPrevious, h2 + 3.0f * c + e * (kb.inPrevious - kb.inNext),
                        e * kb.inNext});
        return true;
    }
    if (b == last)
    {
        // The first-key case mirrored: the last key's in tangent is (1 - tension)/2 times three
        // chords minus the previous key's out tangent.
        const float c = (1.0f - kb.tension) * 0.5f * h4;
        const float e = h3 - c;
        set({a - 1, a, b}, {-e * ka.outPrevious, h1 - 3.0f * c + e * (ka.outPrevious - ka.outNext),
                            h2 + 3.0f * c + e * ka.outNext});
        return true;
    }
    set({a - 1, a, b, b + 1},
        {-h3 * ka.outPrevious, h1 + h3 * (ka.outPrevious - ka.outNext) - h4 * kb.inPrevious,
         h2 + h3 * ka.outNext + h4 * (kb.inPrevious - kb.inNext), h4 * kb.inNext});
    return true;
}

namespace
{
GL3D_BOUNDS Lerp(const GL3D_BOUNDS& a, const GL3D_BOUNDS& b, float u)
{
    GL3D_BOUNDS r;
    r.minimum = a.minimum + (b.minimum - a.minimum) * u;
    r.maximum = a.maximum + (b.maximum - a.maximum) * u;
    r.centre = a.centre + (b.centre - a.centre) * u;
    r.radius = a.radius + (b.radius - a.radius) * u;
    return r;
}

uint32_t BlendableVertices(const GL3D_MESH& mesh)
{
    const size_t stored = std::min(mesh.positions.size(), mesh.normals.size());
    return static_cast<uint32_t>(std::min<size_t>(mesh.BaseVertexCount(), stored));
}

void CopyExtraVertices(GL3D_MESH& mesh)
{
    // Vertices past the base count are duplicates of base vertices. They are copied rather than
    // blended, so this must run after the base vertices have their new values.
    const uint32_t base = mesh.BaseVertexCount();
    for (uint32_t i = base; i < mesh.vertexCount && i - base < mesh.extraSources.size(); ++i)
    {
        const uint32_t source = mesh.extraSources[i - base];
        if (source < base)
        {
            mesh.deformedPositions[i] = mesh.deformedPositions[source];
            mesh.deformedNormals[i] = mesh.deformedNormals[source];
        }
    }
}
} // namespace

void GL3D_MORPHTRACK::Evaluate(GL3D_MESH& mesh, float t) const
{
    GL3D_MORPHBLEND blend;
    if (targetCount == 0 || mesh.deformedPositions.size() < mesh.vertexCount ||
        mesh.deformedNormals.size() < mesh.vertexCount || !ComputeBlend(t, blend))
    {
        return;
    }
    const GL3D_MESH* used[4];
    float weights[4];
    uint32_t count = 0;
    uint32_t vertices = mesh.BaseVertexCount();
    for (uint32_t i = 0; i < blend.count; ++i)
    {
        if (const GL3D_MESH* target = TargetOf(blend.keys[i]))
        {
            used[count] = target;
            weights[count++] = blend.weights[i];
            vertices = std::min(vertices, BlendableVertices(*target));
        }
    }
    if (count == 0)
    {
        return;
    }
    for (uint32_t v = 0; v < vertices; ++v)
    {
        CVector3 p, n;
        for (uint32_t i = 0; i < count; ++i)
        {
            p += weights[i] * used[i]->positions[v];
            n += weights[i] * used[i]->normals[v];
        }
        mesh.deformedPositions[v] = p;
        mesh.deformedNormals[v] = n;
    }
    CopyExtraVertices(mesh);
    mesh.currentPositions = mesh.deformedPositions.data();
    mesh.currentNormals = mesh.deformedNormals.data();

    // The bounds follow just the two keys of the segment with the plain fraction u, not the spline
    // weights, which can be negative. When a single key is held, both pointers are the same mesh.
    const GL3D_MESH* from = TargetOf(blend.from);
    const GL3D_MESH* to = TargetOf(blend.to);
    if (from && to)
    {
        mesh.localBounds = Lerp(from->currentBounds, to->currentBounds, blend.u);
    }
    else if (from || to)
    {
        mesh.localBounds = (from ? from : to)->currentBounds;
    }
}
