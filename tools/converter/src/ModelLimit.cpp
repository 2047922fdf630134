/*
 * Decides from the file alone, before any import, whether a model is too large, and returns the
 * refusal text or an empty string. A triangle count settles the matter where one can be had;
 * otherwise the file size stands in for it.
 */
#include "converter/ModelLimit.h"

#include "converter/TriangleCount.h"

#include <filesystem>
#include <optional>

namespace converter
{
namespace
{
// 1234567 as "1,234,567".
std::string Grouped(uint64_t value)
{
    std::string digits = std::to_string(value);
    // The position counts from the left, so commas already inserted further right don't shift it:
    // 1234567 becomes 1234,567, then 1,234,567.
    for (size_t at = digits.size(); at > 3; at -= 3)
        digits.insert(at - 3, ",");
    return digits;
}
} // namespace

std::string ModelSizeRefusal(const std::string& path)
{
    if (const std::optional<uint64_t> triangles = CountTriangles(path))
    {
        // A counted model is judged by triangles alone, whatever its size in bytes, and one
        // exactly at the limit passes.
        if (*triangles <= MAX_MODEL_TRIANGLES)
            return {};
        return "the model holds " + Grouped(*triangles) + " triangles, more than the " +
               Grouped(MAX_MODEL_TRIANGLES) +
               " a stage may have: the player draws a million at 20 to 60 frames a second even without a "
               "graphics card, and slower with more, and the tools would need gigabytes of memory to read "
               "it; "
               "make it lighter in a modelling program (decimate or simplify its meshes) and convert it "
               "again";
    }
    std::error_code error;
    const uintmax_t bytes = std::filesystem::file_size(path, error);
    // A file whose size can't be read passes here, leaving ConvertFile's import to report it.
    if (error || bytes <= MAX_UNCOUNTED_MODEL_BYTES)
        return {};
    return "the model's file is " + Grouped(bytes >> 20) + " MiB, more than the " +
           Grouped(MAX_UNCOUNTED_MODEL_BYTES >> 20) +
           " MiB read of a format whose triangles cannot be counted before it is read (a stage may have " +
           Grouped(MAX_MODEL_TRIANGLES) +
           " triangles, which a file this size may well exceed); save it as glTF, FBX, Collada or OBJ, whose "
           "triangles are counted first, and convert that";
}
} // namespace converter
