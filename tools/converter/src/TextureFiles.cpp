/*
 * Both entry points follow one path: make the target folder, obtain the texture, ask the guard
 * about the final file name, then write. A source whose extension the engine accepts is copied
 * byte for byte, while other sources become an RgbaImage and go through one shared writer that
 * chooses the format by alpha. The guard is asked before each write because the name, extension
 * included, is known only then. Each step that fails fills `error` and returns at once.
 */
#include "TextureFiles.h"

#include "platform/image/ImageFile.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

namespace fs = std::filesystem;

namespace converter
{
namespace
{
// The unsigned char parameter matters: std::tolower must not be given a negative value, which a
// plain char above 127 can be.
std::string Lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// Only the extension is judged and the file is not opened: "Wall.JPG" gives ".jpg" and is copied,
// "wall.png" has to be decoded.
bool EngineLoads(const fs::path& path)
{
    const std::string ext = Lower(path.extension().string());
    return ext == ".tga" || ext == ".jpg" || ext == ".jpeg";
}

// Uncompressed 32-bit TGA, rows from the top, pixels stored B, G, R, A.
bool SaveTga(const platform::RgbaImage& image, const fs::path& path)
{
    uint8_t header[18] = {};
    header[2] = 2;
    // Sizes are 16-bit with the low byte first: a width of 1000 (0x03E8) is stored as E8, 03.
    // SaveImage has already refused sizes above 0xFFFF, so no high bits are lost here.
    header[12] = uint8_t(image.width & 0xFF);
    header[13] = uint8_t(image.width >> 8);
    header[14] = uint8_t(image.height & 0xFF);
    header[15] = uint8_t(image.height >> 8);
    header[16] = 32;
    header[17] = 0x28; // 8 alpha bits, top-left origin
    std::vector<uint8_t> bgra(image.pixels.size());
    for (size_t i = 0; i < bgra.size(); i += 4)
    {
        bgra[i] = image.pixels[i + 2];
        bgra[i + 1] = image.pixels[i + 1];
        bgra[i + 2] = image.pixels[i];
        bgra[i + 3] = image.pixels[i + 3];
    }
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(header), sizeof header);
    out.write(reinterpret_cast<const char*>(bgra.data()), std::streamsize(bgra.size()));
    return bool(out);
}

// A null guard permits every name. A refusal fails the current texture through `error` and also
// stays in the folder for the caller to find later.
bool MayWrite(TextureFolder& folder, const std::string& name, std::string& error)
{
    if (folder.guard == nullptr || folder.guard->Allows(fs::path(folder.path) / name, error))
        return true;
    // Later refusals still fail their own call but must not replace the first one.
    if (folder.refusal.empty())
        folder.refusal = error;
    return false;
}

std::string SaveImage(const platform::RgbaImage& image, const std::string& stem, TextureFolder& target,
                      std::string& error)
{
    const fs::path folder(target.path);
    if (image.width > 0xFFFF || image.height > 0xFFFF)
    {
        error = "it is too large";
        return {};
    }
    // JPEG has no alpha channel, so alpha decides the format: "leaf" becomes "leaf.tga" or
    // "leaf.jpg".
    const std::string name = stem + (image.hasAlpha ? ".tga" : ".jpg");
    if (!MayWrite(target, name, error))
        return {};
    std::string reason;
    if (image.hasAlpha ? SaveTga(image, folder / name)
                       : platform::SaveJpeg((folder / name).string(), image.rgb.data(), image.width,
                                            image.height, image.width * 3, 90, reason))
        return name;
    error = "it cannot be written to " + folder.string();
    return {};
}

bool MakeFolder(const fs::path& folder, std::string& error)
{
    std::error_code code;
    fs::create_directories(folder, code);
    // create_directories returns false for a folder that already exists, so success is judged by
    // whether a directory is there afterwards.
    if (fs::is_directory(folder, code))
        return true;
    error = "the folder " + folder.string() + " cannot be made";
    return false;
}
} // namespace

std::string CopyTextureFile(const std::string& sourcePath, TextureFolder& target, std::string& error)
{
    const fs::path source(sourcePath);
    const fs::path folder(target.path);
    if (!MakeFolder(folder, error))
        return {};
    std::error_code code;
    // The error_code overload gives false for a missing or unreachable path instead of throwing.
    if (!fs::is_regular_file(source, code))
    {
        error = "there is no file " + sourcePath;
        return {};
    }
    if (EngineLoads(source))
    {
        const std::string name = source.filename().string();
        if (!MayWrite(target, name, error))
            return {};
        // A file of the same name in the folder is replaced, and a failure arrives in `code`
        // rather than as an exception.
        fs::copy_file(source, folder / name, fs::copy_options::overwrite_existing, code);
        if (code)
            error = "it cannot be copied: " + code.message();
        return code ? std::string() : name;
    }
    platform::RgbaImage image;
    std::string reason;
    if (!platform::LoadImageFile(sourcePath, image, reason))
    {
        error = "it cannot be read: " + reason;
        return {};
    }
    // The old extension is dropped since SaveImage adds its own: "bark.png" is passed on as
    // "bark".
    return SaveImage(image, source.stem().string(), target, error);
}

std::string WriteEmbeddedTexture(const aiTexture& texture, const std::string& name, TextureFolder& target,
                                 std::string& error)
{
    const fs::path folder(target.path);
    if (!MakeFolder(folder, error))
        return {};
    platform::RgbaImage image;
    std::string reason;
    if (texture.mHeight == 0)
    {
        // Compressed: mWidth bytes of an image file.
        if (!platform::DecodeImageBytes(texture.pcData, texture.mWidth, image, reason))
        {
            error = "it cannot be decoded: " + reason;
            return {};
        }
    }
    else
    {
        // Raw texels, stored b, g, r, a.
        platform::ImageFromBgra(reinterpret_cast<const uint8_t*>(texture.pcData), int(texture.mWidth),
                                int(texture.mHeight), image);
    }
    return SaveImage(image, name, target, error);
}

} // namespace converter
