// Writes small glTF 2.0 files for the converter tests: nodes, meshes with several primitives,
// cameras, punctual lights, materials with image maps and linear animation, all data in one
// buffer embedded as a base64 data URI.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace gltf_fixture
{

using nlohmann::json;

// Declared ahead of the class because Save calls it; the definition follows below.
std::string Base64(const std::vector<uint8_t>& bytes);

// Builds the JSON in doc and the binary data in m_data side by side. Floats and Indices store
// their values through View and describe them with an accessor; meshes, nodes and channels then
// refer to these by the index each call returns. The methods only append, so an index stays good
// for the life of the object. Nothing reaches the disk before Save.
class GltfFile
{
public:
    GltfFile()
    {
        doc["asset"] = {{"version", "2.0"}};
        doc["scenes"] = json::array({json{{"nodes", json::array()}}});
        doc["scene"] = 0;
        // The lists start as empty arrays, so that their size and emptiness can be asked before
        // anything is added.
        for (const char* list : {"nodes", "meshes", "accessors", "bufferViews", "materials", "animations"})
            doc[list] = json::array();
    }

    // Floats in groups of `components` ("SCALAR", "VEC2", "VEC3", "VEC4").
    int Floats(const std::vector<float>& values, const char* type, bool bounds = false)
    {
        // The digit in the type's name is the group size: "VEC3" gives 3.
        const int components = std::string(type) == "SCALAR" ? 1 : type[3] - '0';
        // View takes bytes, four to a float, while count is in groups: 12 floats of "VEC3" are 48
        // bytes and a count of 4.
        json accessor{{"bufferView", View(values.data(), values.size() * 4)},
                      {"componentType", 5126},
                      {"count", values.size() / components},
                      {"type", type}};
        if (bounds)
        {
            // The first group seeds both bounds, so values must hold at least one whole group when
            // bounds is set. The floats {0, 0, 0, 2, -1, 0} as "VEC3" give a min of [0, -1, 0] and
            // a max of [2, 0, 0].
            std::vector<float> low(values.begin(), values.begin() + components), high = low;
            for (size_t i = 0; i < values.size(); ++i)
            {
                low[i % components] = std::min(low[i % components], values[i]);
                high[i % components] = std::max(high[i % components], values[i]);
            }
            accessor["min"] = low;
            accessor["max"] = high;
        }
        doc["accessors"].push_back(accessor);
        return int(doc["accessors"].size()) - 1;
    }

    int Indices(const std::vector<uint32_t>& indices)
    {
        doc["accessors"].push_back({{"bufferView", View(indices.data(), indices.size() * 4)},
                                    {"componentType", 5125},
                                    {"count", indices.size()},
                                    {"type", "SCALAR"}});
        return int(doc["accessors"].size()) - 1;
    }

    // Adds a node and returns its index. A negative parent makes it a root of the scene; otherwise
    // parent must be the index of a node added earlier.
    int Node(json node, int parent = -1)
    {
        doc["nodes"].push_back(node);
        const int index = int(doc["nodes"].size()) - 1;
        // push_back turns a missing "children" entry into an array, so a node gets that key only
        // with its first child.
        if (parent < 0)
            doc["scenes"][0]["nodes"].push_back(index);
        else
            doc["nodes"][parent]["children"].push_back(index);
        return index;
    }

    // Works for a list the constructor didn't make as well, such as "cameras": the first push_back
    // creates the array.
    int Add(const char* list, json item)
    {
        doc[list].push_back(item);
        return int(doc[list].size()) - 1;
    }

    // One linear channel of animation 0.
    void Animate(int node, const char* path, const std::vector<float>& times,
                 const std::vector<float>& values)
    {
        // The first call makes the one animation that all later channels share.
        if (doc["animations"].empty())
            doc["animations"].push_back({{"samplers", json::array()}, {"channels", json::array()}});
        // Floats adds to other lists of doc while this reference is held, so the reference stays
        // valid.
        json& animation = doc["animations"][0];
        const char* type = std::string(path) == "rotation" ? "VEC4" : "VEC3";
        // Each channel stores its own key times. The values need one group for each time: two keys
        // take 6 floats for a translation and 8 for a rotation.
        animation["samplers"].push_back({{"input", Floats(times, "SCALAR", true)},
                                         {"output", Floats(values, type)},
                                         {"interpolation", "LINEAR"}});
        animation["channels"].push_back(
            {{"sampler", animation["samplers"].size() - 1}, {"target", {{"node", node}, {"path", path}}}});
    }

    void Save(const std::filesystem::path& path)
    {
        // Works on a copy, so doc stays as it was and the file can be extended and saved again.
        json out = doc;
        if (out["animations"].empty())
            out.erase("animations");
        // The buffer is described only now, when its final length is known. Each view already
        // refers to it as buffer 0.
        out["buffers"] = json::array({{{"byteLength", m_data.size()},
                                       {"uri", "data:application/octet-stream;base64," + Base64(m_data)}}});
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << out.dump(1);
    }

    json doc;

private:
    // Copies the bytes to the end of the shared buffer and returns the index of the view on them,
    // so the caller's data need not outlive the call.
    int View(const void* data, size_t size)
    {
        const size_t offset = m_data.size();
        m_data.resize(offset + size);
        std::memcpy(m_data.data() + offset, data, size);
        // Pads so that the next view starts at a multiple of 4. The view's own length leaves the
        // padding out: 6 bytes at offset 0 keep a byteLength of 6, and the next view starts at 8.
        while (m_data.size() % 4)
            m_data.push_back(0);
        doc["bufferViews"].push_back({{"buffer", 0}, {"byteOffset", offset}, {"byteLength", size}});
        return int(doc["bufferViews"].size()) - 1;
    }

    std::vector<uint8_t> m_data;
};

inline std::string Base64(const std::vector<uint8_t>& bytes)
{
    static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 3)
    {
        // Packs three bytes into 24 bits, with zeros for those past the end, to be read out as
        // four digits of 6 bits.
        const uint32_t b = uint32_t(bytes[i]) << 16 | (i + 1 < bytes.size() ? bytes[i + 1] << 8 : 0) |
                           (i + 2 < bytes.size() ? bytes[i + 2] : 0);
        out += digits[b >> 18 & 63];
        out += digits[b >> 12 & 63];
        // One byte already reaches into the second digit, so only the last two can be padding: the
        // two bytes of "Ma" become "TWE=".
        out += i + 1 < bytes.size() ? digits[b >> 6 & 63] : '=';
        out += i + 2 < bytes.size() ? digits[b & 63] : '=';
    }
    return out;
}

// A unit quad in the xy plane facing +z, with normals, texture coordinates and vertex colours.
inline nlohmann::json QuadPrimitive(GltfFile& file, int material, float offset)
{
    const std::vector<float> positions{offset, 0, 0, offset + 1, 0, 0, offset + 1, 1, 0, offset, 1, 0};
    return {{"attributes",
             {{"POSITION", file.Floats(positions, "VEC3", true)},
              {"NORMAL", file.Floats({0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1}, "VEC3")},
              {"TEXCOORD_0", file.Floats({0, 0, 1, 0, 1, 1, 0, 1}, "VEC2")},
              {"COLOR_0", file.Floats({1, 0, 0, 1, 0, 1, 0, 1, 0, 0, 1, 1, 1, 1, 1, 1}, "VEC4")}}},
            {"indices", file.Indices({0, 1, 2, 0, 2, 3})},
            {"material", material}};
}

} // namespace gltf_fixture
