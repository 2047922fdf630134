/*
 * Counts a model file's triangles from its stored counts and index lengths, without building the
 * geometry. The extension picks one counter: OBJ is read as a stream of characters, text formats
 * with tags or keywords are searched in overlapping chunks, binary FBX and 3DS are walked by their
 * stored lengths, and glTF is parsed as JSON. PLY and OFF give the face number of their header. An
 * empty optional means that no count could be made, while zero is a count like another.
 */
#include "converter/TriangleCount.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <string_view>
#include <vector>

namespace converter
{
namespace
{
constexpr size_t CHUNK_BYTES = size_t(1) << 20;
// How far into a file its header lines are looked for (PLY, OFF).
constexpr size_t HEADER_BYTES = 64 * 1024;

// A dot in front of the last slash belongs to a folder name: "a.b/model" has no extension,
// "dir/Model.OBJ" gives "obj".
std::string Extension(const std::string& path)
{
    const size_t dot = path.find_last_of('.');
    const size_t slash = path.find_last_of('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    std::string extension = path.substr(dot + 1);
    for (char& c : extension)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return extension;
}

// Leaves the stream at its start for the reads that follow. A stream that did not open makes tellg
// return -1, which is reported as 0.
uint64_t FileSize(std::ifstream& in)
{
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0);
    return size > 0 ? uint64_t(size) : 0;
}

// The result is shorter than `length` when the file ends first, and empty when the stream is not
// open, so its size tells a caller whether the read was complete.
std::string ReadAt(std::ifstream& in, uint64_t offset, size_t length)
{
    std::string bytes(length, '\0');
    // An earlier read that ran into the end of the file leaves the fail bit set, and seekg would
    // then do nothing.
    in.clear();
    in.seekg(std::streamoff(offset));
    in.read(bytes.data(), std::streamsize(length));
    bytes.resize(size_t(std::max<std::streamsize>(in.gcount(), 0)));
    return bytes;
}

// The bytes 24 00 00 00 give 36. Bytes beyond the end of the view count as zero, so a short read
// must be noticed by its size. The width must not exceed 8, or the shift would pass 64 bits.
uint64_t LittleEndian(std::string_view bytes, size_t at, size_t width)
{
    uint64_t value = 0;
    for (size_t i = 0; i < width && at + i < bytes.size(); ++i)
        value |= uint64_t(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    return value;
}

// The number that starts the text (after spaces), if any.
std::optional<uint64_t> LeadingNumber(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    if (i == text.size() || !std::isdigit(static_cast<unsigned char>(text[i])))
        return std::nullopt;
    uint64_t value = 0;
    // Another digit is taken only while the value is below 2^58, so the multiplication by ten
    // cannot overflow 64 bits. Text after the digits is ignored: "36 {" gives 36.
    for (;
         i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) && value < (uint64_t(1) << 58);
         ++i)
        value = value * 10 + uint64_t(text[i] - '0');
    return value;
}

// Calls `found` with up to `after` bytes that follow each place where `key` occurs in the file,
// reading it a chunk at a time.
template <typename Found>
bool ForEachOccurrence(const std::string& path, std::string_view key, size_t after, Found found)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    // The bytes one place may need: the key itself and what `found` is to see after it.
    const size_t keep = key.size() + after;
    std::string window;
    for (bool end = false; !end;)
    {
        // What the last round left undecided stays in front and the new chunk is joined to it, so
        // a key split between two chunks is still found whole.
        const size_t old = window.size();
        window.resize(old + CHUNK_BYTES);
        in.read(window.data() + old, std::streamsize(CHUNK_BYTES));
        window.resize(old + size_t(std::max<std::streamsize>(in.gcount(), 0)));
        // A short read sets the fail bit. A file of exactly one chunk does not, and takes one
        // more, empty round to reach the end.
        end = !in;
        // A place is decided once all it may need has been read, or at the end of the file.
        const size_t decided = end ? window.size() : (window.size() >= keep ? window.size() - keep + 1 : 0);
        // With a key of 19 bytes and 64 after it, `keep` is 83. A first window of 1048576 bytes
        // then decides the places 0 to 1048493, the last of which needs bytes right up to the
        // window's end.
        for (size_t at = window.find(key); at != std::string::npos && at < decided;
             at = window.find(key, at + 1))
            found(std::string_view(window).substr(at + key.size(), after));
        // Only the decided places go. The keep - 1 bytes that remain have not been reported yet,
        // so no occurrence is missed or reported twice.
        window.erase(0, decided);
    }
    // Reaching the end sets the eof and fail bits but not the bad bit, which stands for a real
    // read error.
    return !in.bad();
}

// OBJ: a face line "f a b c ..." of n corners is n - 2 triangles.
class ObjFaces
{
public:
    // The state lives in the members, so a line may begin in one buffer and end in the next.
    void Feed(const char* bytes, size_t length)
    {
        for (size_t i = 0; i < length; ++i)
            Step(bytes[i]);
    }
    // The last line may have no line break, so it is closed here before the total is read.
    uint64_t Finish()
    {
        EndLine();
        return triangles_;
    }

private:
    enum class At
    {
        LINE_START,
        KEYWORD,
        FACE,
        OTHER
    };

    static bool IsSpace(char c) { return c == ' ' || c == '\t'; }

    void Step(char c)
    {
        // "\r\n" ends a line twice. The second time the state is LINE_START again, so nothing is
        // added.
        if (c == '\n' || c == '\r')
            return EndLine();
        switch (at_)
        {
        case At::LINE_START:
            if (!IsSpace(c))
                at_ = c == 'f' ? At::KEYWORD : At::OTHER;
            return;
        // The 'f' must be a word of its own; a longer keyword that begins with it turns the line
        // into OTHER.
        case At::KEYWORD:
            at_ = IsSpace(c) ? At::FACE : At::OTHER;
            return;
        case At::FACE:
            // A corner is counted at its first character, and `inCorner_` keeps the rest of it
            // from counting again: "f 1/1 2/2 3/3 4/4" has 4 corners and so 2 triangles.
            corners_ += !IsSpace(c) && !inCorner_;
            inCorner_ = !IsSpace(c);
            return;
        case At::OTHER:
            return;
        }
    }

    void EndLine()
    {
        // The test for three corners also keeps the unsigned subtraction from wrapping round on a
        // shorter line.
        if (at_ == At::FACE && corners_ >= 3)
            triangles_ += corners_ - 2;
        at_ = At::LINE_START;
        corners_ = 0;
        inCorner_ = false;
    }

    At at_ = At::LINE_START;
    uint64_t corners_ = 0;
    bool inCorner_ = false;
    uint64_t triangles_ = 0;
};

std::optional<uint64_t> ObjTriangles(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    ObjFaces faces;
    std::vector<char> buffer(CHUNK_BYTES);
    while (in)
    {
        in.read(buffer.data(), std::streamsize(buffer.size()));
        // The last read fails for being short but still delivers bytes; gcount says how many, and
        // they are fed before the loop ends.
        faces.Feed(buffer.data(), size_t(std::max<std::streamsize>(in.gcount(), 0)));
    }
    return faces.Finish();
}

uint64_t CountOf(const std::string& path, std::string_view word)
{
    uint64_t count = 0;
    // With 0 bytes asked for after the word, the callback gets an empty view and has only to
    // count.
    ForEachOccurrence(path, word, 0, [&](std::string_view) { ++count; });
    return count;
}

// STL: binary when its size is what its facet count makes, else text of "facet ... endfacet".
std::optional<uint64_t> StlTriangles(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    const uint64_t size = FileSize(in);
    const std::string header = ReadAt(in, 0, 84);
    const uint64_t facets = LittleEndian(header, 80, 4);
    // The 80-byte header and 4-byte count are followed by 50 bytes a facet, so 12 facets make 684
    // bytes. This is tested before the text form because a binary header may also begin with
    // "solid".
    if (header.size() == 84 && size == 84 + 50 * facets)
        return facets;
    const size_t text = header.find_first_not_of(" \t\r\n");
    if (text != std::string::npos && header.compare(text, 5, "solid") == 0)
        return CountOf(path, "endfacet");
    return std::nullopt;
}

std::vector<std::string> Words(std::string_view text)
{
    std::vector<std::string> words;
    size_t i = 0;
    while (i < text.size())
    {
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
            ++i;
        const size_t start = i;
        while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i])))
            ++i;
        if (i > start)
            words.emplace_back(text.substr(start, i - start));
    }
    return words;
}

// PLY: "element face N" in the header.
std::optional<uint64_t> PlyTriangles(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::string start = ReadAt(in, 0, HEADER_BYTES);
    const size_t end = start.find("end_header");
    if (start.compare(0, 3, "ply") != 0 || end == std::string::npos)
        return std::nullopt;
    // Only the text before "end_header" is split, so vertex and face data can never be taken for
    // header words.
    const std::vector<std::string> words = Words(std::string_view(start).substr(0, end));
    for (size_t i = 0; i + 2 < words.size(); ++i)
        if (words[i] == "element" && words[i + 1] == "face")
            return LeadingNumber(words[i + 2]);
    // A complete header without a face element, such as that of a point cloud, is a known count of
    // zero.
    return uint64_t(0);
}

// OFF: "OFF vertices faces edges" at its start, comments left out.
std::optional<uint64_t> OffTriangles(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string start = ReadAt(in, 0, HEADER_BYTES);
    // The line break stays, so the words on either side of a comment remain apart. For a comment
    // on the last line the length is larger than what is left, and erase stops at the end.
    for (size_t hash = start.find('#'); hash != std::string::npos; hash = start.find('#', hash))
        start.erase(hash, start.find('\n', hash) - hash);
    const std::vector<std::string> words = Words(start);
    // Only the end of the first word is compared, which lets in variants with a prefix such as
    // "COFF" or "NOFF". In "OFF 8 6 12" the face number is words[2], here 6.
    if (words.size() < 3 || words[0].size() < 3 || words[0].compare(words[0].size() - 3, 3, "OFF") != 0)
        return std::nullopt;
    return LeadingNumber(words[2]);
}

using Json = nlohmann::json;

// glTF 2 refers to items by array index and glTF 1 by name; both are resolved here. An index out
// of range, an unknown name or an id of the wrong type gives null.
const Json* Find(const Json& collection, const Json& id)
{
    if (collection.is_array() && id.is_number_unsigned() && id.get<size_t>() < collection.size())
        return &collection[id.get<size_t>()];
    if (collection.is_object() && id.is_string())
    {
        const auto it = collection.find(id.get<std::string>());
        return it == collection.end() ? nullptr : &*it;
    }
    return nullptr;
}

// A missing accessor or a count that is not an unsigned number gives 0, so a faulty primitive adds
// nothing and the rest of the file is still counted.
uint64_t AccessorCount(const Json& gltf, const Json& id)
{
    const auto accessors = gltf.find("accessors");
    const Json* accessor = accessors == gltf.end() ? nullptr : Find(*accessors, id);
    if (!accessor || !accessor->is_object())
        return 0;
    const auto count = accessor->find("count");
    return count != accessor->end() && count->is_number_unsigned() ? count->get<uint64_t>() : 0;
}

// glTF (1 and 2): each primitive's corners are its index count, or else its vertex count.
uint64_t PrimitiveTriangles(const Json& gltf, const Json& primitive)
{
    if (!primitive.is_object())
        return 0;
    const auto mode = primitive.find("mode");
    // A primitive without a mode is a triangle list, which is 4 in glTF.
    const uint64_t kind = mode != primitive.end() && mode->is_number_unsigned() ? mode->get<uint64_t>() : 4;
    uint64_t corners = 0;
    if (const auto indices = primitive.find("indices"); indices != primitive.end())
        corners = AccessorCount(gltf, *indices);
    else if (const auto attributes = primitive.find("attributes");
             attributes != primitive.end() && attributes->is_object() && attributes->contains("POSITION"))
        corners = AccessorCount(gltf, (*attributes)["POSITION"]);
    // 36 corners make 12 triangles in a list, but 34 in a strip or fan (5 and 6), where each
    // corner after the second adds one. Points and lines fall through to 0.
    if (kind == 4)
        return corners / 3;
    if (kind == 5 || kind == 6)
        return corners >= 3 ? corners - 2 : 0;
    return 0;
}

uint64_t GltfTriangles(const Json& gltf)
{
    uint64_t triangles = 0;
    const auto meshes = gltf.find("meshes");
    if (meshes == gltf.end() || !(meshes->is_array() || meshes->is_object()))
        return 0;
    // Iterating a JSON object visits its values, so one loop serves the arrays of glTF 2 and the
    // named meshes of glTF 1. Each mesh counts once, however many nodes use it.
    for (const Json& mesh : *meshes)
        if (const auto primitives = mesh.is_object() ? mesh.find("primitives") : mesh.end();
            primitives != mesh.end() && primitives->is_array())
            for (const Json& primitive : *primitives)
                triangles += PrimitiveTriangles(gltf, primitive);
    return triangles;
}

// The file's data URIs, which may be most of it, are read past and not kept.
template <typename Input> std::optional<uint64_t> ParseGltf(Input&& input)
{
    // Returning false at a key event makes the parser discard that key together with its value.
    const Json::parser_callback_t dropUris = [](int, Json::parse_event_t event, Json& parsed)
    { return !(event == Json::parse_event_t::key && parsed == "uri"); };
    // The last argument turns exceptions off: text that does not parse gives a discarded value,
    // which fails the is_object test below.
    const Json gltf = Json::parse(std::forward<Input>(input), dropUris, false);
    if (!gltf.is_object())
        return std::nullopt;
    return GltfTriangles(gltf);
}

std::optional<uint64_t> GlbTriangles(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const uint64_t size = FileSize(in);
    const std::string header = ReadAt(in, 0, 20);
    // The 12-byte file header is followed by the first chunk's length at 12 and its type at 16,
    // which must be JSON.
    if (header.size() < 20 || header.compare(0, 4, "glTF") != 0 || LittleEndian(header, 16, 4) != 0x4E4F534A)
        return std::nullopt;
    const uint64_t length = LittleEndian(header, 12, 4);
    // The 20 header bytes have been read, so the subtraction cannot wrap. The test keeps a false
    // length from asking for more memory than the file could fill.
    if (length > size - 20)
        return std::nullopt;
    return ParseGltf(ReadAt(in, 20, size_t(length)));
}

std::optional<uint64_t> GltfFileTriangles(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    return ParseGltf(in);
}

// Collada: the count of each <triangles>, <polylist>, <polygons>, <tristrips> and <trifans>.
std::optional<uint64_t> ColladaTriangles(const std::string& path)
{
    // How much of a tag after its '<' is searched for the count attribute.
    constexpr size_t TAG_BYTES = 4096;
    uint64_t triangles = 0;
    auto countIn = [&](std::string_view tag)
    {
        // Cutting at '>' keeps a count in a later element from being credited to this one.
        tag = tag.substr(0, tag.find('>'));
        for (const char* name : {"triangles", "polylist", "polygons", "tristrips", "trifans"})
        {
            const size_t length = std::strlen(name);
            // White space must follow the name, so longer names that begin alike do not match.
            // Closing tags begin with a slash and fail the comparison.
            if (tag.compare(0, length, name) != 0 || tag.size() == length ||
                !std::isspace(static_cast<unsigned char>(tag[length])))
                continue;
            // The white space before and the equals sign with its quote after make sure that this
            // is the whole attribute name: in <polylist material="m" count="6"> the match adds 6,
            // while a name that merely ends in "count" is passed over.
            for (size_t at = tag.find("count", length); at != std::string_view::npos;
                 at = tag.find("count", at + 1))
                if (std::isspace(static_cast<unsigned char>(tag[at - 1])) &&
                    (tag.compare(at + 5, 2, "=\"") == 0 || tag.compare(at + 5, 2, "='") == 0))
                {
                    triangles += LeadingNumber(tag.substr(at + 7)).value_or(0);
                    break;
                }
        }
    };
    if (!ForEachOccurrence(path, "<", TAG_BYTES, countIn))
        return std::nullopt;
    return triangles;
}

// FBX: every polygon of n corners has n indices in PolygonVertexIndex and is n - 2 >= n / 3
// triangles. The binary form's nodes are walked by their end offsets, its arrays' lengths read
// from their headers without inflating them.
class FbxBinary
{
public:
    // From version 7500 on, the three numbers of a node header take 8 bytes each instead of 4. The
    // stream is kept by reference and must outlive this object.
    FbxBinary(std::ifstream& in, uint64_t size, uint32_t version)
        : in_(in), size_(size), wide_(version >= 7500)
    {
    }

    std::optional<uint64_t> Triangles()
    {
        // The nodes begin right after the 27-byte file header.
        if (!Walk(27, size_, 0))
            return std::nullopt;
        // A low estimate unless all polygons are triangles: six quads have 24 indices and give 8,
        // though they split into 12.
        return indices_ / 3;
    }

private:
    static constexpr int MAX_DEPTH = 64;

    // Goes through the sibling nodes from `at` and calls itself for their children. False means
    // that the structure cannot be followed, and it ends the whole walk.
    bool Walk(uint64_t at, uint64_t end, int depth)
    {
        // Three numbers and one byte for the name's length: 3 * 4 + 1 = 13, or 3 * 8 + 1 = 25.
        const size_t headerSize = wide_ ? 25 : 13;
        const size_t width = wide_ ? 8 : 4;
        while (at + headerSize <= end)
        {
            const std::string header = ReadAt(in_, at, headerSize);
            const uint64_t nodeEnd = LittleEndian(header, 0, width);
            // An end offset of zero marks the empty record that closes a list of nodes.
            if (nodeEnd == 0)
                return true;
            // The end must lie beyond the start, or the loop would not advance, and within the
            // parent. MAX_NODES bounds the work over the whole file, not for one level.
            if (header.size() < headerSize || nodeEnd <= at || nodeEnd > end || ++nodes_ > MAX_NODES)
                return false;
            const uint64_t properties = LittleEndian(header, width, width);
            const uint64_t propertyBytes = LittleEndian(header, 2 * width, width);
            const size_t nameLength = static_cast<unsigned char>(header[3 * width]);
            const uint64_t propertiesAt = at + headerSize + nameLength;
            if (ReadAt(in_, at + headerSize, nameLength) == "PolygonVertexIndex" && properties >= 1)
            {
                // An array property starts with its type character and a 4-byte element count, so
                // these 5 bytes suffice whether or not the data behind them is compressed.
                const std::string array = ReadAt(in_, propertiesAt, 5);
                if (array.size() == 5 && array[0] == 'i')
                    indices_ += LittleEndian(array, 1, 4);
            }
            // Whatever lies between the end of the properties and the end of the node is nested
            // nodes; a node without any has nothing left here.
            const uint64_t children = propertiesAt + propertyBytes;
            if (children < nodeEnd && (depth >= MAX_DEPTH || !Walk(children, nodeEnd, depth + 1)))
                return false;
            at = nodeEnd;
        }
        return true;
    }

    static constexpr uint64_t MAX_NODES = 50'000'000;
    std::ifstream& in_;
    uint64_t size_;
    bool wide_;
    uint64_t nodes_ = 0;
    uint64_t indices_ = 0;
};

std::optional<uint64_t> FbxTriangles(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const uint64_t size = FileSize(in);
    const std::string header = ReadAt(in, 0, 27);
    if (header.size() == 27 && header.compare(0, 18, "Kaydara FBX Binary") == 0)
        return FbxBinary(in, size, uint32_t(LittleEndian(header, 23, 4))).Triangles();
    // The text form writes each array's length after a star: "PolygonVertexIndex: *36 {".
    uint64_t indices = 0;
    // One array without a starred length makes the result unknown, since leaving it out would give
    // too low a count.
    bool counted = true;
    // The 64 bytes after the key leave room for spaces, the star and the digits.
    ForEachOccurrence(path, "PolygonVertexIndex:", 64,
                      [&](std::string_view after)
                      {
                          const size_t star = after.find_first_not_of(" \t");
                          const std::optional<uint64_t> length =
                              star != std::string_view::npos && after[star] == '*'
                                  ? LeadingNumber(after.substr(star + 1))
                                  : std::nullopt;
                          counted = counted && length.has_value();
                          indices += length.value_or(0);
                      });
    if (!counted)
        return std::nullopt;
    return indices / 3;
}

// 3DS: the face list of each object's triangle mesh, found by walking its chunks.
class ThreeDs
{
public:
    explicit ThreeDs(std::ifstream& in) : in_(in) {}

    std::optional<uint64_t> Triangles(uint64_t size)
    {
        if (!Walk(0, size, 0))
            return std::nullopt;
        return triangles_;
    }

private:
    enum : uint16_t
    {
        MAIN = 0x4D4D,
        EDITOR = 0x3D3D,
        OBJECT = 0x4000,
        TRIANGLE_MESH = 0x4100,
        FACE_LIST = 0x4120
    };
    static constexpr int MAX_DEPTH = 16;

    // A chunk is a 2-byte id, a 4-byte length that includes these 6 bytes, and a body. Containers
    // are entered and other chunks are skipped by their length.
    bool Walk(uint64_t at, uint64_t end, int depth)
    {
        while (at + 6 <= end)
        {
            const std::string header = ReadAt(in_, at, 6);
            const uint64_t id = LittleEndian(header, 0, 2);
            const uint64_t length = LittleEndian(header, 2, 4);
            // A length below 6 could stop the loop from advancing, and one beyond `end` would
            // leave the parent chunk.
            if (header.size() < 6 || length < 6 || length > end - at)
                return false;
            uint64_t body = at + 6;
            if (id == OBJECT)
            {
                const std::string name = ReadAt(in_, body, 64);
                // An object's name and its closing zero come before its inner chunks: "Box" moves
                // the body on by 4 bytes.
                body += std::min(name.find('\0'), name.size()) + 1;
            }
            // The face list starts with its 16-bit face count, so the faces themselves are not
            // read.
            if (id == FACE_LIST)
                triangles_ += LittleEndian(ReadAt(in_, body, 2), 0, 2);
            else if ((id == MAIN || id == EDITOR || id == OBJECT || id == TRIANGLE_MESH) &&
                     depth < MAX_DEPTH && !Walk(body, at + length, depth + 1))
                return false;
            at += length;
        }
        return true;
    }

    std::ifstream& in_;
    uint64_t triangles_ = 0;
};

std::optional<uint64_t> ThreeDsTriangles(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    const uint64_t size = FileSize(in);
    return ThreeDs(in).Triangles(size);
}
} // namespace

// The extension alone selects the counter; the contents are not used to try another. An unknown
// extension and an exception both end in the empty result.
std::optional<uint64_t> CountTriangles(const std::string& path)
{
    const std::string extension = Extension(path);
    try
    {
        if (extension == "obj")
            return ObjTriangles(path);
        if (extension == "stl")
            return StlTriangles(path);
        if (extension == "ply")
            return PlyTriangles(path);
        if (extension == "off")
            return OffTriangles(path);
        if (extension == "glb")
            return GlbTriangles(path);
        if (extension == "gltf")
            return GltfFileTriangles(path);
        if (extension == "dae")
            return ColladaTriangles(path);
        if (extension == "fbx")
            return FbxTriangles(path);
        if (extension == "3ds")
            return ThreeDsTriangles(path);
    }
    catch (const std::exception&)
    {
        // A file the counters cannot follow (JSON that does not parse, memory short) is not counted.
    }
    return std::nullopt;
}
} // namespace converter
